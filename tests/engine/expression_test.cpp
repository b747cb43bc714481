// Integer expressions in parentheses: precedence, signs, truncating division, 64-bit results,
// variables converted to numbers, operators left without an operand, and the failures.
#include <gtest/gtest.h>

#include "tests/engine/script_cases.h"

namespace oralix::testing {
namespace {

TEST(Expression, Arithmetic) {
    expectVars({
        {"seja x (2+3*4)", "x", "14"},
        {"seja x (7/2)", "x", "3"},
        {"seja x (-7/2)", "x", "-3"},
        {"seja x (7/-2)", "x", "-3"},
        {"seja x (2*(3+1))", "x", "8"},
        {"seja x (10-2-3)", "x", "5"},
        {"seja x (100/10/5)", "x", "2"},
        {"seja x (--3)", "x", "3"},
        {"seja x (3--2)", "x", "5"},
        {"seja x (-(2+3))", "x", "-5"},
        {"seja x ((((1))))", "x", "1"},
        {"seja x (  6 /  3 )", "x", "2"},
        // 64-bit arithmetic: sums beyond 32 bits are kept.
        {"seja x (2147483647+1)", "x", "2147483648"},
        // A literal beyond 32 bits wraps.
        {"seja x (2147483648)", "x", "-2147483648"},
        {"seja x (4294967297)", "x", "1"},
        {"seja x (3000000000*2)", "x", "-2589934592"},
    });
}

TEST(Expression, OperatorWithoutOperandIsIgnoredUnlessAnotherOperatorOfItsLevelFollows) {
    expectVars({
        {"seja x (3*)", "x", "3"},
        {"seja x (3/)", "x", "3"},
        {"seja x (3+)", "x", "3"},
        {"seja x (3-)", "x", "3"},
        {"seja x (2+3*)", "x", "5"},
    });
    expectFailures({
        {"seja x (3**2)", 1},
        {"seja x (3*/2)", 1},
        {"seja x (3++2)", 1},
        {"seja x (3+*2)", 1},  // "+" is ignored, then "*" cannot continue and no ")" follows
    });
}

TEST(Expression, VariablesAreConvertedToWholeNumbers) {
    expectVars({
        {"seja a 5\nseja x (a+1)", "x", "6"},
        {"seja a \" 5\"\nseja x (a+1)", "x", "6"},  // leading blanks convert
        {"seja a \"$10\"\nseja x (a*2)", "x", "32"},
        {"seja $n 41\nseja x ($n+1)", "x", "42"},
        {"seja $n1 4\nseja x ($N1*2)", "x", "8"},
        {"seja a -3\nseja x (-a)", "x", "3"},
    });
}

TEST(Expression, Failures) {
    expectFailures({
        {"seja a \"abc\"\nseja x (a+1)", 2},
        {"seja a \"5 \"\nseja x (a+1)", 2},  // a trailing blank does not convert
        {"seja x (b)", 1},                   // the empty text does not convert
        // The name stops at the underscore: $TOTAL is read, "_" is invalid and no ")" follows.
        {"seja $total_geral 1\nseja x ($total_geral+1)", 2},
        {"seja x (1/0)", 1},
        {"seja x (5/(2-2))", 1},
        {"seja x ()", 1},
        {"seja x ( )", 1},
        {"seja x (1 2)", 1},
        {"seja x (1+@)", 1},
        {"seja x (2*(3+1)", 1},
    });
}

TEST(Expression, ALineRunAgainGivesWhatItsTextGives) {
    // The second pass of the loop evaluates the operations the first pass recorded (when lines
    // are remembered); it must end where reading the text ends. Both a value assigned and an
    // expression inside an operand (ESCREVE) are run.
    struct Case {
        std::string_view expression, value;
    };
    constexpr Case kCases[] = {
        {"(2+3*4)", "14"},      {"(-7/2)", "-3"},           {"(7/-2)", "-3"},
        {"(--3)", "3"},         {"(-(2+3))", "-5"},         {"(100/10/5)", "2"},
        {"(3*)", "3"},          {"(2+3*)", "5"},            {"(2147483648)", "-2147483648"},
        {"(3000000000*2)", "-2589934592"},                  {"(a*b-c)", "-7"},
        {"($n/a+1)", "9"},      {"(-a)", "-5"},
        {"(2147483647*2147483647*4)", "-17179869180"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.expression));
        std::string script = "seja a 5\nseja b 2\nseja c 17\nseja $n 40\nrepete k 2\nseja x " +
                             std::string(c.expression) + "\nescreve mudo " + std::string(c.expression) +
                             "\nfim repete";
        inEachLineMemory([&](ScriptRun& r) {
            ScriptResult res = r.run(script);
            EXPECT_EQ(res.outcome, Outcome::NormalEnd) << "stopped on line " << res.line;
            EXPECT_EQ(r.var("x"), c.value);
            std::string twice = std::string(c.value) + "\r\n" + std::string(c.value) + "\r\n";
            EXPECT_EQ(r.output(), twice);
        });
    }
}

TEST(Expression, FailureLeavesTheTargetAndRunStopsWithoutCrash) {
    ScriptRun r;
    ScriptResult res = r.run("seja x 9\nseja x (7/0)\nseja x 1");
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_EQ(res.line, 2);
    EXPECT_EQ(r.var("x"), "9");
}

TEST(Expression, LongExpressionsHaveNoLengthCap) {
    std::string sum = "1";
    for (int i = 1; i < 6000; ++i) sum += "+1";
    ASSERT_GT(sum.size(), 9999u);
    std::string script = "seja x (" + sum + ")";
    expectVars({{script, "x", "6000"}});
}

}  // namespace
}  // namespace oralix::testing

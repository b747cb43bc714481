// Conditions of SE and ENQUANTO: the operators, ordering by comparison form, negation, EM over
// lists, and conditions that are not well-formed.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/script_cases.h"

namespace oralix::testing {
namespace {

enum class Verdict { True, False, Malformed };

struct ConditionCase {
    std::string_view setup;  // lines run before the condition
    std::string_view condition;
};

// Runs the setup lines and then a block "se CONDITION" whose body sets r, and tells what the
// condition was. A malformed condition stops the run on the SE line.
Verdict judge(std::string_view setup, std::string_view condition, const Setup& prepare = {}) {
    ScriptRun r;
    if (prepare) prepare(r);
    std::string script(setup);
    if (!script.empty()) script += "\n";
    int seLine = static_cast<int>(std::count(script.begin(), script.end(), '\n')) + 1;
    script += "se " + std::string(condition) + "\nseja r 1\nfim se";
    ScriptResult res = r.run(script);
    if (res.outcome == Outcome::RunTimeError) {
        EXPECT_EQ(res.line, seLine);
        return Verdict::Malformed;
    }
    return r.var("r") == "1" ? Verdict::True : Verdict::False;
}

void expectVerdicts(Verdict expected, std::initializer_list<ConditionCase> cases, const Setup& prepare = {}) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " | se " + std::string(c.condition));
        EXPECT_EQ(judge(c.setup, c.condition, prepare), expected);
    }
}

TEST(Condition, OrderingComparesWholeNumbersByValueAndOtherTextsWithoutCase) {
    expectVerdicts(Verdict::True, {
        {"seja x 10", "x > 9"},
        {"seja x 7", "x = \"007\""},
        {"", "\"10\" > \"9\""},
        {"", "\"b\" > \"a\""},
        {"", "\"ab\" < \"abc\""},                    // a prefix is smaller
        {"", "\"a\" < \"B\""},                       // case is ignored
        {"seja x \"abc\"", "x = \"ABC\""},
        {"", "\"\xE9\" = \"\xC9\""},                 // é and É
        {"", "\"\xE9\" > \"z\""},                    // bytes compare unsigned
        {"", "5 <= 5"},
        {"", "5 >= 5"},
        {"", "5 <> 6"},
        {"", "1=1"},
        {"", "\"\" = \"\""},
        {"", "\"\" < 0"},                            // the empty text is smaller than 0
        {"", "\"\" < \"00\""},
        {"", "\"\" < \"A\""},
        // All-digit texts keep only their last 21 digits.
        {"", "\"1000000000000000000001\" = 1"},
    });
    expectVerdicts(Verdict::False, {
        {"seja x -5\nseja y -3", "x < y"},  // signed numbers are not all digits: compared as texts
        {"", "\"Z\" < \"a\""},
        {"", "\"a\" <> \"A\""},
        {"", "5 >= 6"},
        {"", "6 <= 5"},
        {"", "\"\" = 0"},
        {"", "x = 0"},
        {"", "\"10\" < \"9\""},
    });
}

TEST(Condition, ExactAndTextSearchOperatorsKeepCase) {
    expectVerdicts(Verdict::True, {
        {"seja x \"abc\"", "x == \"abc\""},
        {"seja $r \"abc REG_SZ x\"", "$r *=* \"REG\""},
        {"", "\"abc\" =* \"ab\""},
        {"seja s \"abab\"", "s *= \"ab\""},
    });
    expectVerdicts(Verdict::False, {
        {"seja x \"ABC\"", "x == \"abc\""},
        {"seja x 7", "x == \"007\""},
        {"seja $r \"abc REG_SZ x\"", "$r *=* \"reg\""},
        {"", "\"abc\" *=* \"\""},
        {"", "\"abc\" =* \"b\""},
        {"", "\"abc\" =* \"\""},
        {"seja s \"a\"", "s *= \"xa\""},
        {"", "\"abab\" *= \"\""},
    });
}

TEST(Condition, NegationInvertsTheResult) {
    expectVerdicts(Verdict::True, {
        {"", "n\xE3o 1 = 2"},
        {"", "N\xC3O 1 = 2"},
        {"", "nao 1 = 2"},
        {"", "NAO1 = 2"},  // no blank is needed after the word
    });
    expectVerdicts(Verdict::False, {{"", "n\xE3o 1 = 1"}, {"", "nao \"a\" *=* \"a\""}});

    // The built-in script's check: $falhou is set unless $result contains "concluída".
    const char* check = "se n\xE3o $result *=* \"conclu\xED" "da\" seja $falhou 1";
    expectVars({
        {std::string("seja $result \"tarefa conclu\xED" "da.\"\n") + check, "$falhou", ""},
        {std::string("seja $result \"erro\"\n") + check, "$falhou", "1"},
    });
}

TEST(Condition, EmLooksTheLeftValueUpInAList) {
    auto lists = [](ScriptRun& r) {
        r.interp().lists.create("letras")->items = {"x", "y"};
        r.interp().lists.create("iguais")->items = {"x", "X"};
        r.interp().lists.create("vazia");
        r.interp().lists.create("num")->items = {"7"};
    };
    expectVerdicts(Verdict::True, {
        {"", "\"x\" em [letras]"},
        {"", "\"X\" EM [letras]"},
        {"", "\"y\" Em[letras]"},
        {"", "\"007\" em [num]"},
        {"", "n\xE3o \"x\" em [letras]"},  // true as soon as one item differs
        {"", "nao \"z\" em [iguais]"},
    }, lists);
    expectVerdicts(Verdict::False, {
        {"", "\"z\" em [letras]"},
        {"", "\"x\" em [vazia]"},
        {"", "nao \"x\" em [vazia]"},
        {"", "nao \"x\" em [iguais]"},
    }, lists);
    expectVerdicts(Verdict::Malformed, {
        {"", "\"x\" em [faltando]"},
        {"", "\"x\" em [LETRAS]"},  // list names compare as written
        {"", "\"x\" em letras"},
    }, lists);
}

TEST(Condition, MalformedConditionsMakeTheCommandFail) {
    expectVerdicts(Verdict::Malformed, {
        {"", "x"},
        {"", "x ="},
        {"", "x ~ 1"},
        {"", "n\xE3o"},
        {"", "1 = @"},
        {"", "@ = 1"},
        {"", "1 => 1"},
        {"", "(1/0) = 1"},
    });
}

}  // namespace
}  // namespace oralix::testing

// Lines run again and again (loops, calls) must behave on every run exactly as on the first,
// whatever the interpreter remembers between runs: variables that stop holding numbers, texts
// of numbers computed earlier, jumps after the program changed.
#include <gtest/gtest.h>

#include "tests/engine/script_cases.h"
#include "tests/support/script_run.h"

namespace oralix::testing {
namespace {

TEST(RepeatedLines, ComputedNumbersReadAsTheirDecimalText) {
    expectVars({
        {"seja x (0-5)\nseja y x", "y", "-5"},
        {"seja x (2147483647+1)\nseja y x", "y", "2147483648"},
        {"repete i 3\nseja t (i*10)\nfim repete\nseja u t", "u", "30"},
        {"seja x (7)\nseja y pos \"7\" x", "y", "1"},
        {"seja x (3*4)\nseja n tamanho x", "n", "2"},
    });
}

TEST(RepeatedLines, ExpressionRunAgainAfterAVariableStopsHoldingANumber) {
    // On the third pass a holds text: the expression no longer parses and the line fails there.
    inEachLineMemory([](ScriptRun& r) {
        ScriptResult res = r.run(
            "seja a 1\n"
            "repete i 5\n"
            "seja y (a+1)\n"
            "se i = 2 seja a \"abc\"\n"
            "fim repete\n");
        EXPECT_EQ(res.outcome, Outcome::RunTimeError);
        EXPECT_EQ(res.line, 3);
        EXPECT_EQ(r.var("i"), "3");
        EXPECT_EQ(r.var("y"), "2");
    });
}

TEST(RepeatedLines, OperatorIgnoredOnceAVariableNoLongerConverts) {
    // "(1+b)" stands as 1 plus b while b is a number; when b holds text, the "+" finds no term
    // and is ignored, but then "b)" is left where ")" must follow, so the line fails.
    inEachLineMemory([](ScriptRun& r) {
        ScriptResult res = r.run(
            "seja b 2\n"
            "repete i 2\n"
            "seja y (1+b)\n"
            "seja b \"x\"\n"
            "fim repete\n");
        EXPECT_EQ(res.outcome, Outcome::RunTimeError);
        EXPECT_EQ(res.line, 3);
        EXPECT_EQ(r.var("y"), "3");
    });
}

TEST(RepeatedLines, DivisionByZeroReachedOnALaterPass) {
    inEachLineMemory([](ScriptRun& r) {
        ScriptResult res = r.run("repete i 3\nseja y (6/(2-i))\nfim repete\n");
        EXPECT_EQ(res.outcome, Outcome::RunTimeError);
        EXPECT_EQ(res.line, 2);
        EXPECT_EQ(r.var("y"), "6");
        EXPECT_EQ(r.var("i"), "2");
    });
}

TEST(RepeatedLines, RepeteLimitAndCounterReadEveryPass) {
    expectVars({
        // the body raises the limit held in a named variable
        {"seja $n 2\nseja c 0\nrepete i $n\nseja c (c+1)\nse i = 2 seja $n 4\nfim repete", "c", "4"},
        // the body moves the counter on
        {"seja c 0\nrepete i 10\nseja c (c+1)\nseja i (i+4)\nfim repete", "c", "2"},
    });
    expectFailures({
        // the counter stops holding a number: FIM REPETE fails (on the REPETE line it went back to)
        {"repete i 3\nseja i \"x\"\nfim repete", 1},
    });
}

TEST(RepeatedLines, JumpsFollowTheProgramOfEachRun) {
    // One interpreter runs two programs: the label moved, and the jump must find it anew.
    inEachLineMemory([](ScriptRun& r) {
        r.run("desvia @fim\nescreve mudo \"um\"\n@fim\nescreve mudo \"dois\"");
        r.run("desvia @fim\n@fim\nescreve mudo \"tres\"\nescreve mudo \"quatro\"");
        EXPECT_EQ(r.output(), "dois\r\ntres\r\nquatro\r\n");
    });
}

TEST(RepeatedLines, CallsRepeatedFromALoop) {
    inEachLineMemory([](ScriptRun& r) {
        std::string script = "seja s 0\nrepete i 4\nchama @soma\nfim repete\ntermina\n";
        for (int k = 0; k < 200; ++k) script += "* espaço\n";
        script += "@soma\nseja s (s+i)\nretorna\n";
        ScriptResult res = r.run(script);
        EXPECT_EQ(res.outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.var("s"), "10");
        EXPECT_EQ(r.interp().run.callDepth, 0);
    });
}

}  // namespace
}  // namespace oralix::testing

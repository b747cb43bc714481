// From a line to its handler: lines that are not commands, the command word and its case,
// unknown words, the DEBUG trace and its switch.
#include <gtest/gtest.h>

#include "tests/engine/script_cases.h"

namespace oralix::testing {
namespace {

// A leading "*" makes the whole line a comment even when it holds a command, so the SEJA after it
// never runs and x stays empty. Labels with or without leading blanks, and lines of only blanks
// and tabs, pass without output, which leaves "a" as the only thing spoken.
TEST(ExecuteLine, CommentsLabelsAndBlankLinesDoNothing) {
    ScriptRun r;
    ScriptResult res = r.run("  * coment\xE1rio com seja x 1\n@rotulo\n  @outro\n\n  \t \nescreve \"a\"");
    EXPECT_EQ(res.outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.output(), "a\r\n");
    EXPECT_EQ(r.var("x"), "");
    EXPECT_EQ(r.spoken(), std::vector<std::string>{"a"});
}

TEST(ExecuteLine, CommandWordsMatchInAnyCase) {
    // Leading blanks or a tab before the word, mixed case in it and repeated blanks after it all
    // reach the same ESCREVE entry, and trailing blanks after the string change nothing.
    for (std::string_view line : {"escreve \"ola\"", "ESCREVE \"ola\"", "EsCrEvE   \"ola\"  ", "\t escreve \"ola\""}) {
        SCOPED_TRACE(std::string(line));
        ScriptRun r;
        EXPECT_EQ(r.run(line).outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.output(), "ola\r\n");
    }
}

TEST(ExecuteLine, WordAloneHasAnEmptyRest) {
    ScriptRun r;
    // With no rest, ESCREVE writes just the CR LF line end.
    EXPECT_EQ(r.run("escreve").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.output(), "\r\n");
}

TEST(ExecuteLine, UnknownWordsAreReportedAndFail) {
    struct Case {
        std::string_view script;
        int line;
        std::string_view written;  // Windows-1252
        std::string_view spoken;   // UTF-8
    };
    // Each message writes the word upper-cased, in Windows-1252 on the console and in UTF-8 in the
    // speech log, and the run stops on the line holding the unknown word. In the tab case the
    // speech log shows the tab as {#9}.
    const Case cases[] = {
        {"seja x 1\nsomar x 1", 2, "Comando inv\xE1lido: SOMAR\r\n", "Comando inválido: SOMAR"},
        {"sensores le [a]", 1, "Comando inv\xE1lido: SENSORES\r\n", "Comando inválido: SENSORES"},
        {"xyz", 1, "Comando inv\xE1lido: XYZ\r\n", "Comando inválido: XYZ"},
        // Only the blank separates: a tab belongs to the word, which is upper-cased whole.
        {"escreve\t\"ola\"", 1, "Comando inv\xE1lido: ESCREVE\t\"OLA\"\r\n", "Comando inválido: ESCREVE{#9}\"OLA\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script));
        ScriptRun r;
        ScriptResult res = r.run(c.script);
        EXPECT_EQ(res.outcome, Outcome::RunTimeError);
        EXPECT_EQ(res.line, c.line);
        EXPECT_EQ(r.output(), c.written);
        EXPECT_EQ(r.spoken(), std::vector<std::string>{std::string(c.spoken)});
    }
}

TEST(ExecuteLine, SmallAccentedLettersAreUpperCasedInTheWord) {
    // The small ê becomes Ê: the word reaches the LÊ entry.
    ScriptRun r;
    // One key is queued for LÊ to read, and x receiving "a" shows that the upper-cased word
    // reached the LÊ entry instead of being refused.
    r.setKeys("a");
    ASSERT_EQ(r.run("l\xEA mudo x &").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.var("x"), "a");
}

TEST(ExecuteLine, RunErrorFlagFollowsTheLastCommand) {
    ScriptRun r;
    // The flag is cleared first, so the SEJA without operands is seen to set it.
    r.interp().run.runError = false;
    EXPECT_FALSE(r.interp().executeLine("seja", false));
    EXPECT_TRUE(r.interp().run.runError);
    EXPECT_TRUE(r.interp().executeLine("* comment", false)) << "comments leave the flag alone";
    EXPECT_TRUE(r.interp().run.runError);
    EXPECT_TRUE(r.interp().executeLine("seja x 1", false));
    EXPECT_FALSE(r.interp().run.runError);
    // commandWord holds the upper-cased word of the last command that ran.
    EXPECT_EQ(r.interp().run.commandWord, "SEJA");
    // Refused block words fail without touching the flag; the command holding them sets it.
    EXPECT_FALSE(r.interp().executeCommandText("fim se"));
    EXPECT_FALSE(r.interp().run.runError);
    // An empty command word reaches no handler, and dispatchCommand returns false.
    EXPECT_FALSE(r.interp().dispatchCommand("", "x"));
}

TEST(Debug, SwitchesTheTraceOnOrOff) {
    struct Case {
        std::string_view line;
        bool on;
    };
    // Only "-", "N" and "Nao" switch the trace off in these cases. A small "n", "--", "sim", other
    // text or no operand switches it on, so the letter's case matters.
    const Case cases[] = {
        {"debug -", false},   {"debug N", false}, {"debug Nao", false}, {"debug n", true},
        {"debug sim", true},  {"debug", true},    {"debug --", true},   {"DEBUG x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        ScriptRun r;
        // The flag starts opposite to the expected result, so each case shows that DEBUG moved it.
        r.interp().run.debugTrace = !c.on;
        ASSERT_EQ(r.run(c.line).outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.interp().run.debugTrace, c.on);
        std::string message = c.on ? "Debug ligado" : "Debug desligado";
        // The confirmation is both spoken and written as the last console line.
        EXPECT_EQ(r.spoken().back(), message);
        EXPECT_TRUE(r.output().ends_with(message + "\r\n"));
    }
}

TEST(Debug, TraceWritesAndSpeaksEachCommandBeforeItRuns) {
    ScriptRun r;
    ScriptResult res = r.run("debug\nseja   x   1\n* nada\nescreve\ndebug -\nseja y 2\nxyz x");
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_EQ(res.line, 7);
    // Each traced command shows its upper-cased word, one blank and then the rest as written, so
    // "SEJA x   1" keeps its inner blanks. The comment line is not traced, and a lone ESCREVE
    // shows "ESCREVE " before its own empty line. "DEBUG -" is traced before it switches the trace
    // off, and nothing after it is traced.
    EXPECT_EQ(r.output(),
              "Debug ligado\r\n"
              "SEJA x   1\r\n"
              "ESCREVE \r\n"
              "\r\n"
              "DEBUG -\r\n"
              "Debug desligado\r\n"
              "Comando inv\xE1lido: XYZ\r\n");

    ScriptRun traced;
    // With the trace set directly on the interpreter, the unknown word is still traced before its
    // failure message is spoken.
    traced.interp().run.debugTrace = true;
    ScriptResult res2 = traced.run("somar x 1");
    EXPECT_EQ(res2.outcome, Outcome::RunTimeError);
    EXPECT_EQ(traced.spoken(), (std::vector<std::string>{"SOMAR x 1", "Comando inválido: SOMAR"}));

    // The trace shows the word as the line executor upper-cased it: a small ê stays small.
    ScriptRun accented;
    accented.interp().run.debugTrace = true;
    accented.setKeys("a");
    accented.run("l\xEA mudo x &");
    EXPECT_EQ(accented.spoken(), (std::vector<std::string>{"Lê mudo x &"}));
}

}  // namespace
}  // namespace oralix::testing

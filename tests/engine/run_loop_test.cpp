// The run loop and the outcome report: normal end, TERMINA, run-time errors, labels.
#include <gtest/gtest.h>

#include "engine/program_store.h"
#include "tests/support/script_run.h"

namespace oralix::testing {
namespace {

// The comment line, the empty line and the line of blanks produce no output, and passing the last
// line speaks the end message after the written lines.
TEST(RunLoop, LastLinePassedEndsNormallyAndSaysFimDoScript) {
    ScriptRun r;
    ScriptResult res = r.runAndReport("escreve \"um\"\n* comentário\n\n   \nescreve \"dois\"");
    EXPECT_EQ(res.outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.output(), "um\r\ndois\r\n");
    EXPECT_EQ(r.spoken(), (std::vector<std::string>{"um", "dois", "Fim do script"}));
    EXPECT_EQ(r.interp().program.lineCount(), 0) << "the store is empty after a run";
}

TEST(RunLoop, FailingLineSeventeenIsReportedAndWaitsForEnter) {
    ScriptRun r;
    r.setKeys("{Enter}");
    std::string script;
    for (int i = 1; i < 17; ++i) script += "seja a " + std::to_string(i) + "\n";
    script += "seja b\nescreve \"never\"\n";
    ScriptResult res = r.runAndReport(script);
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_EQ(res.line, 17);
    // The report is shown as it is spoken: the line, the cause, the prompt; then the Enter.
    EXPECT_EQ(r.output(),
              "Erro de execu\xE7\xE3o na linha 17\r\n"
              "O comando SEJA falhou: falta o valor depois da vari\xE1vel\r\n"
              "Tecle Enter para continuar.\r\n\r\n");
    // The line number is spoken as its own piece, apart from the words before it.
    EXPECT_EQ(r.spoken(), (std::vector<std::string>{"Erro de execução na linha ", "17",
                                                    "O comando SEJA falhou: falta o valor depois da variável",
                                                    "Tecle Enter para continuar."}));
}

// The trailing & leaves the written line open, so the report first ends that line before writing
// its own text.
TEST(RunLoop, TheReportStartsOnALineOfItsOwn) {
    ScriptRun r;
    r.setKeys("{Enter}");
    ScriptResult res = r.runAndReport("escreve \"pela metade\" &\ndesvia @nada");
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_EQ(r.output(),
              "pela metade\r\nErro de execu\xE7\xE3o na linha 2\r\n"
              "O comando DESVIA falhou: r\xF3tulo n\xE3o encontrado: @nada\r\n"
              "Tecle Enter para continuar.\r\n\r\n");
}

// A number below 1 or above kMaxLines is refused and leaves the store unchanged; storing at
// kMaxLines makes the count kMaxLines, so the count is the highest line stored, with the text kept
// untouched, blanks and case included.
TEST(ProgramStore, RefusesLineNumbersOutsideOneToFiveThousand) {
    ScriptRun r;
    ProgramStore& store = r.interp().program;
    EXPECT_FALSE(r.interp().storeLine("x", 0));
    EXPECT_FALSE(r.interp().storeLine("x", -1));
    EXPECT_FALSE(r.interp().storeLine("x", ProgramStore::kMaxLines + 1));
    EXPECT_EQ(store.lineCount(), 0);
    EXPECT_TRUE(r.interp().storeLine("  Texto  Inalterado ", ProgramStore::kMaxLines));
    EXPECT_EQ(store.lineCount(), ProgramStore::kMaxLines);
    EXPECT_EQ(store.line(ProgramStore::kMaxLines), "  Texto  Inalterado ");
    EXPECT_FALSE(r.interp().storeLine("x", ProgramStore::kMaxLines + 1));
    EXPECT_EQ(store.lineCount(), ProgramStore::kMaxLines);
}

TEST(ProgramStore, StoringALowerLineMakesItTheLastOne) {
    ScriptRun r;
    Interpreter& in = r.interp();
    in.storeLine("escreve \"1\"", 1);
    in.storeLine("desvia @depois", 2);
    in.storeLine("@depois", 3);
    in.storeLine("escreve \"2\"", 2);  // line 3 and the label on it are gone
    RunResult res = in.runScript();
    EXPECT_EQ(res.outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.output(), "1\r\n2\r\n");

    in.storeLine("desvia @depois", 1);
    in.storeLine("@depois", 2);
    in.storeLine("escreve \"x\"", 1);
    EXPECT_EQ(in.runScript().outcome, Outcome::NormalEnd);
    // Now the label is stored first and the jump second, the count again ends at 1, and DESVIA
    // cannot find the label above it.
    in.storeLine("@depois", 2);
    in.storeLine("desvia @depois", 1);
    EXPECT_EQ(in.runScript().outcome, Outcome::RunTimeError) << "a label above the count is not searched";
}

// A label matches when the whole text after @ equals the name ignoring case: "main " matches only
// the line with the trailing blank, "fim" fails because that line starts with blanks, "" matches
// the bare @, and of the two "dup" lines the first is found.
TEST(FindLabel, ComparesTheWholeRestOfTheLineWithoutCase) {
    struct Case {
        std::string_view name;
        int line;  // 0: not found
    };
    const Case cases[] = {
        {"Main", 2}, {"MAIN", 2}, {"main", 2}, {"main ", 3}, {"fim", 0}, {"a\xE7\xE3o", 5}, {"", 6}, {"dup", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        ScriptRun r;
        int n = 0;
        for (std::string_view line : {"escreve", "@main", "@Main ", "  @fim", "@A\xC7\xC3O", "@", "@dup", "@DUP"})
            r.interp().storeLine(line, ++n);
        // currentLine is set beforehand so the test can see that a miss leaves it untouched while
        // a hit moves it to the label's line.
        r.interp().run.currentLine = 99;
        EXPECT_EQ(r.interp().findLabel(c.name), c.line != 0);
        EXPECT_EQ(r.interp().run.currentLine, c.line != 0 ? c.line : 99);
    }
}

// Call depth and status code set by hand before the run are cleared when it starts, so RETORNA
// finds no call to return from.
TEST(RunLoop, ARunStartsFromACleanRunState) {
    ScriptRun r;
    r.interp().run.callDepth = 5;
    r.interp().run.statusCode = 7;
    ScriptResult res = r.run("retorna");
    EXPECT_EQ(res.outcome, Outcome::RunTimeError) << "the call stack is empty when a run starts";
    EXPECT_EQ(r.interp().run.statusCode, 0);
}

}  // namespace
}  // namespace oralix::testing

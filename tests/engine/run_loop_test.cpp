// The run loop and the outcome report: normal end, TERMINA, run-time errors, labels.
#include <gtest/gtest.h>

#include "tests/support/script_run.h"

namespace oralix::testing {
namespace {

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
    EXPECT_EQ(r.output(), "17\r\n\r\n");
    EXPECT_EQ(r.spoken(), (std::vector<std::string>{"Erro de execução na linha ", "17"}));
}

}  // namespace
}  // namespace oralix::testing

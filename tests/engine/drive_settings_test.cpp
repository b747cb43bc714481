// Drive letters other than C: stand for the folders the settings give them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/script_run.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

TEST(DriveSettings, ALetterGivenAFolderReachesItAndOthersReachNothing) {
    TempHome home;
    std::filesystem::create_directories(home.dir() / "pendrive");
    // [UNIDADES] gives D the pendrive folder. E is given no folder.
    ScriptRun run({2026, 12, 16, 3, 10, 0, 0, 0}, "[UNIDADES]\nD=" + (home.dir() / "pendrive").string() + "\n", home.environment());
    // The file opened through D: is created inside pendrive, and BUSCA on E:, a letter with no
    // folder, leaves b empty.
    ScriptResult r = run.run("abre #1 \"D:\\nota.txt\" &\nescreve #1 \"oi\"\nfecha #1\nbusca b \"E:\\nota.txt\"\n");
    EXPECT_EQ(r.outcome, Outcome::NormalEnd);
    std::ifstream f(home.dir() / "pendrive" / "nota.txt");
    std::string line;
    std::getline(f, line);
    // The written line ends in CR LF, and getline stops at the LF, leaving the CR.
    EXPECT_EQ(line, "oi\r");
    EXPECT_EQ(run.var("b"), "");
}

}  // namespace
}  // namespace oralix::testing

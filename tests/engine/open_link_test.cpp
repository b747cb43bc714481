// Links and files are opened with the program the settings name for their kind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/open_link.h"
#include "tests/support/script_run.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

TEST(OpenLink, RunsTheProgramOfTheExtension) {
    TempHome home;
    std::filesystem::path opener = home.dir() / "abre.sh";
    std::filesystem::path marker = home.dir() / "aberto.txt";
    TempHome::write(opener, "#!/bin/sh\necho \"$@\" > " + marker.string() + ".tmp && mv " + marker.string() + ".tmp " +
                                marker.string() + "\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    ScriptRun run({2026, 12, 13, 0, 10, 30, 0, 0}, "[ORALIX]\nPROG.TXT=" + opener.string() + "\n", home.environment());
    openLink(run.sys(), home.dir().string() + "/nota.txt");
    for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i) ::usleep(10000);  // the program runs on its own
    EXPECT_EQ(TempHome::read(marker), home.dir().string() + "/nota.txt\n");
}

// The program named in the settings (Windows-1252 text after the home's host path) and the file
// named by the user reach the host with their accented letters in the host's text.
TEST(OpenLink, AccentedProgramAndFileNames) {
    TempHome home;
    std::filesystem::path opener = home.dir() / "abre \xC3\xA9.sh";  // "abre é.sh"
    std::filesystem::path marker = home.dir() / "aberto.txt";
    TempHome::write(opener, "#!/bin/sh\necho \"$@\" > " + marker.string() + ".tmp && mv " + marker.string() + ".tmp " +
                                marker.string() + "\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    TempHome::write(home.driveC() / "work" / "can\xC3\xA7\xC3\xA3o.txt", "x");
    std::string settings = "[ORALIX]\nPROG.TXT=" + home.dir().string() + "/abre \xE9.sh\n";
    ScriptRun run({2026, 12, 13, 0, 10, 30, 0, 0}, settings, home.environment());
    openLink(run.sys(), "C:\\WORK\\CAN\xC7\xC3O.TXT");
    for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i) ::usleep(10000);  // the program runs on its own
    EXPECT_EQ(TempHome::read(marker), (home.driveC() / "work" / "can\xC3\xA7\xC3\xA3o.txt").string() + "\n");
}

}  // namespace
}  // namespace oralix::testing

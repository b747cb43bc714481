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

}  // namespace
}  // namespace oralix::testing

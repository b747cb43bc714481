// The running program's folder, as each system's platform layer finds it: the test executable
// lies in the build's bin folder.
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "platform/program_folder.h"

TEST(ProgramFolder, IsTheFolderOfTheRunningTestProgram) {
    const std::string folder = oralix::programFolder();
    ASSERT_FALSE(folder.empty());
    const std::filesystem::path found(std::u8string(folder.begin(), folder.end()));
    std::error_code error;
    EXPECT_TRUE(std::filesystem::equivalent(found, ORALIX_BIN_DIR, error)) << folder << ": " << error.message();
}

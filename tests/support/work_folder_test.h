// A fixture for scripts that use files: one interpreter whose drive C: is a temporary folder and
// whose working directory is C:\work, with the files there put and read by the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "tests/support/script_run.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {

class WorkFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(work());
        r = std::make_unique<ScriptRun>(LocalTime{2026, 12, 13, 0, 10, 30, 0, 0}, "", home.environment());
        ASSERT_TRUE(r->sys().drives.changeDir("C:\\work"));
    }
    std::filesystem::path work() const { return home.driveC() / "work"; }
    void put(const std::filesystem::path& name, const std::string& bytes) const { TempHome::write(work() / name, bytes); }
    std::string get(const std::filesystem::path& name) const { return TempHome::read(work() / name); }
    // Runs the script; the line it stopped on, or 0 when it ended normally.
    int run(std::string_view script) {
        ScriptResult res = r->run(script);
        return res.outcome == Outcome::NormalEnd ? 0 : res.line;
    }

    TempHome home;
    std::unique_ptr<ScriptRun> r;
};

}  // namespace oralix::testing

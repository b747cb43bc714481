// A temporary folder as the working directory and ORALIX_HOME of a script run, with helpers
// for files, executables and conditions that other processes fulfil.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/script_run.h"

namespace oralix::testing {

class TempFolderRun : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/oralix-process-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::create_directories(dir_ + "/home");
        setenv("ORALIX_HOME", (dir_ + "/home").c_str(), 1);
    }
    void TearDown() override {
        run_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    // A script run whose working directory is the temporary folder.
    ScriptRun& start(std::string settings = "") {
        run_ = std::make_unique<ScriptRun>(LocalTime{2026, 12, 13, 0, 10, 30, 0, 0}, std::move(settings));
        EXPECT_TRUE(run_->sys().drives.changeDir(dir_));
        startMs_ = run_->clock().monotonicMs();
        return *run_;
    }
    // Milliseconds of the manual clock since the last start().
    int64_t elapsed() const { return run_->clock().monotonicMs() - startMs_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void writeFile(const std::string& name, const std::string& bytes, bool executable = false) {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        std::ofstream(path(name), std::ios::binary) << bytes;
        if (executable) chmod(path(name).c_str(), 0755);
    }
    std::string readFile(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Waits (up to 10 s) for something another process does.
    static bool eventually(const std::function<bool()>& condition) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }

    std::string dir_;
    std::unique_ptr<ScriptRun> run_;
    int64_t startMs_ = 0;
};

}  // namespace oralix::testing

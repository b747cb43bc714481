// A temporary per-user home for tests that touch files: a fresh folder for the test's life, given
// to the code under test as its settings folder (and data/ inside it as the data folder), and
// removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/environment.h"

namespace oralix::testing {

// A new folder of a random name beginning with `prefix` in the system's temporary folder (on
// every system the tests build for: no mkdtemp).
inline std::filesystem::path makeTempFolder(const std::string& prefix) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) return candidate;
    }
    throw std::runtime_error("no temporary folder");
}

class TempHome {
public:
    TempHome() : dir_(makeTempFolder("oralix-files-")) {}
    ~TempHome() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    // The test process's environment with this home as the settings folder and its data/ as
    // the data folder.
    Environment environment() const {
        Environment env = readEnvironment();
        env.settingsFolder = dir_.string();
        env.dataFolder = (dir_ / "data").string();
        return env;
    }
    // The host folder of drive C:.
    std::filesystem::path driveC() const { return dir_ / "drive_c"; }

    static void write(const std::filesystem::path& p, const std::string& bytes) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string read(const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path dir_;
};

}  // namespace oralix::testing

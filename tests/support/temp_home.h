// A temporary per-user home for tests that touch files: ORALIX_HOME (and ORALIX_DATA) point into
// a fresh folder for the test's life, and the folder is removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace oralix::testing {

class TempHome {
public:
    TempHome() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "oralix-files-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("no temporary folder");
        dir_ = tmpl;
        saveAndSet("ORALIX_HOME", dir_.string(), savedHome_);
        saveAndSet("ORALIX_DATA", (dir_ / "data").string(), savedData_);
    }
    ~TempHome() {
        restore("ORALIX_HOME", savedHome_);
        restore("ORALIX_DATA", savedData_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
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
    static void saveAndSet(const char* name, const std::string& value, std::optional<std::string>& saved) {
        if (const char* v = getenv(name)) saved = v;
        setenv(name, value.c_str(), 1);
    }
    static void restore(const char* name, const std::optional<std::string>& saved) {
        if (saved) setenv(name, saved->c_str(), 1);
        else unsetenv(name);
    }

    std::filesystem::path dir_;
    std::optional<std::string> savedHome_, savedData_;
};

}  // namespace oralix::testing

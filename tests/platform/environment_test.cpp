// The environment as the Linux build reads it: the settings folder (ORALIX_HOME, else the XDG
// configuration folder, else ~/.config) and the installation's etc/ folder beside the program's.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/environment.h"

namespace {

// Sets a variable (or removes it, for nothing) for one test and restores it afterwards.
class PosixEnvironmentVariable {
public:
    PosixEnvironmentVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~PosixEnvironmentVariable() {
        if (saved_) setenv(name_.c_str(), saved_->c_str(), 1);
        else unsetenv(name_.c_str());
    }
    PosixEnvironmentVariable(const PosixEnvironmentVariable&) = delete;
    PosixEnvironmentVariable& operator=(const PosixEnvironmentVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

struct PosixSettingsFolderCase {
    const char* what;
    const char* oralixHome;
    const char* xdgConfigHome;
    const char* home;
    std::string settingsFolder;
};

}  // namespace

TEST(PosixEnvironment, SettingsFolderComesFromOralixHomeElseXdgElseHome) {
    const PosixSettingsFolderCase cases[] = {
        {"ORALIX_HOME wins", "/tmp/casa", "/home/ana/.cfg", "/home/ana", "/tmp/casa"},
        {"an empty ORALIX_HOME counts as unset", "", "/home/ana/.cfg", "/home/ana", "/home/ana/.cfg/oralix"},
        {"without XDG_CONFIG_HOME, ~/.config", nullptr, "", "/home/ana", "/home/ana/.config/oralix"},
        {"without any, the current folder", nullptr, nullptr, nullptr, "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PosixEnvironmentVariable home("ORALIX_HOME", c.oralixHome);
        PosixEnvironmentVariable xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        PosixEnvironmentVariable user("HOME", c.home);
        EXPECT_EQ(oralix::readEnvironment().settingsFolder, c.settingsFolder);
    }
}

TEST(PosixEnvironment, LegacySettingsAreInEtcBesideTheProgramsFolder) {
    oralix::Environment e;
    e.programFolder = "/opt/oralix/bin";
    EXPECT_EQ(e.legacySettingsFile(), "/opt/oralix/etc/Oralix.ini");
    e.programFolder = "/";
    EXPECT_EQ(e.legacySettingsFile(), "/etc/Oralix.ini");
}

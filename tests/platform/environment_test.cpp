// The environment as the Linux build reads it: the settings folder (ORALIX_HOME, else the XDG
// configuration folder, else ~/.config) and the installation's etc/ folder beside the program's.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "tests/support/temp_home.h"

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

// The data folder without ORALIX_DATA: share/oralix beside an installed program's bin/ folder,
// else the source tree's data/ of a program run from the build tree, else the installed place.
TEST(PosixEnvironment, DataFolderIsBesideTheInstalledProgramElseTheBuiltInOne) {
    struct Case {
        const char* what;
        bool installed;
        bool builtIn;
        bool beside;  // oxhome in the program's own folder, as an unpacked Windows zip has it
        const char* chosen;
    };
    const Case cases[] = {
        {"an installation uses its own data", true, true, false, "prefix/share/oralix"},
        {"the build tree uses the source tree's data", false, true, false, "source/data"},
        {"with neither, the installed place is named", false, false, false, "prefix/share/oralix"},
        {"an unpacked zip uses the data beside its programs", false, true, true, "prefix/bin"},
        {"an installation wins over a stray oxhome beside the program", true, true, true, "prefix/share/oralix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        oralix::testing::TempHome root;
        const std::filesystem::path& dir = root.dir();
        std::filesystem::create_directories(dir / "prefix" / "bin");
        if (c.installed) std::filesystem::create_directories(dir / "prefix" / "share" / "oralix");
        if (c.builtIn) std::filesystem::create_directories(dir / "source" / "data");
        if (c.beside) std::filesystem::create_directories(dir / "prefix" / "bin" / "oxhome");
        EXPECT_EQ(oralix::dataFolderFor((dir / "prefix" / "bin").string(), (dir / "source" / "data").string()),
                  (dir / c.chosen).string());
    }
    // A build that names no data folder, and a program in the root folder.
    EXPECT_EQ(oralix::dataFolderFor("/usr/bin", ""), "/usr/share/oralix");
    EXPECT_EQ(oralix::dataFolderFor("/", ""), "/share/oralix");
}

TEST(PosixEnvironment, OralixDataWinsOverTheInstalledData) {
    PosixEnvironmentVariable data("ORALIX_DATA", "/srv/dados");
    EXPECT_EQ(oralix::readEnvironment().dataFolder, "/srv/dados");
    // Unset or empty, the test program (in the build tree) reads the source tree's data/.
    PosixEnvironmentVariable empty("ORALIX_DATA", "");
    EXPECT_EQ(oralix::readEnvironment().dataFolder,
              (std::filesystem::path(ORALIX_TEST_SOURCE_DIR).parent_path() / "data").string());
}

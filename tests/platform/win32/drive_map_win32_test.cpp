// Drive letters on Windows: a script's C:\... is the real drive C: whatever per-user folder the
// map was given, every other letter is its own drive, "\" and "/" both separate, ".." stops at
// the drive's root, and C:\oxhome\som and aureatts are the installation's where the real drive
// has none of its own; tool folders are made there too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/drive_map.h"
#include "platform/tool_folder.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

struct Win32DriveCase {
    const char* name;
    const char* host;
};

TEST(Win32DriveMap, ScriptNamesAreTheRealDrives) {
    DriveMap drives("C:\\users\\ignored\\drive_c", "");
    const Win32DriveCase cases[] = {
        {"C:\\", "C:/"},
        // Windows finds names in any case itself: they stay as written.
        {"c:\\WINDOWS\\System32\\CMD.EXE", "C:/WINDOWS/System32/CMD.EXE"},
        {"C:/windows/../windows/./win.ini", "C:/windows/win.ini"},
        {"C:\\..\\..\\windows", "C:/windows"},
        {"D:\\x\\y.txt", "D:/x/y.txt"},
        {"z:\\tmp", "Z:/tmp"},
    };
    for (const auto& c : cases) EXPECT_EQ(drives.hostPath(c.name), c.host) << c.name;
    EXPECT_EQ(drives.driveFolder('q'), "Q:/");
}

TEST(Win32DriveMap, TheWorkingDirectoryIsOnItsRealDrive) {
    DriveMap drives("", "");
    ASSERT_TRUE(drives.changeDir("C:\\windows"));
    EXPECT_EQ(drives.workingDir(), "C:\\windows");
    EXPECT_EQ(drives.hostPath("system32"), "C:/windows/system32");
    EXPECT_EQ(drives.hostPath("C:win.ini"), "C:/windows/win.ini") << "relative to the working directory of C:";
    ASSERT_TRUE(drives.changeDir("\\"));
    EXPECT_EQ(drives.workingDir(), "C:\\");
    EXPECT_EQ(drives.hostPath("windows"), "C:/windows");
    EXPECT_FALSE(drives.changeDir("C:\\nenhuma_pasta_assim"));
}

TEST(Win32DriveMap, TheInstallationDataIsSeenOnDriveC) {
    TempHome home;
    const std::filesystem::path letters = home.dir() / "data" / "oxhome" / "som" / "letras";
    std::filesystem::create_directories(letters);
    std::ofstream(letters / "_65.wav") << "A";
    DriveMap drives("", home.dir().string() + "\\data");
    const std::string letter = drives.hostPath("c:\\OXHOME\\Som\\letras\\_65.wav");
    EXPECT_TRUE(std::filesystem::equivalent(letter, letters / "_65.wav")) << letter;
    // Nothing was made on the real drive for it.
    EXPECT_FALSE(std::filesystem::exists("C:\\oxhome\\som"));
    EXPECT_EQ(drives.hostPath("c:\\oxhome\\outra\\a.wav"), "C:/oxhome/outra/a.wav");
}

// timbrix's folder is made on the real drive, not in the per-user folder it is given.
TEST(Win32DriveMap, ToolFoldersAreMadeOnTheRealDriveC) {
    TempHome home;
    std::string below = home.dir().string();
    ASSERT_EQ(below.substr(0, 3), "C:\\") << "the temporary folder is on drive C:";
    below = below.substr(3) + "\\ferramenta\\esquemas";
    EXPECT_TRUE(ensureToolFolder((home.dir() / "drive_c").string(), below));
    EXPECT_TRUE(std::filesystem::is_directory(home.dir() / "ferramenta" / "esquemas"));
    EXPECT_FALSE(std::filesystem::exists(home.dir() / "drive_c"));
}

}  // namespace
}  // namespace oralix::testing

// The drive map: script names to host paths, matching existing names without regard to case,
// drives that map to nothing, "..", the working directory, and drive C: prepared on first use.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/drive_map.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

namespace fs = std::filesystem;

class DriveMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(home.driveC() / "work");
        TempHome::write(home.driveC() / "work" / "esquemas" / "x.reg", "x");
        TempHome::write(home.driveC() / "work" / "a\xC3\xA7\xC3\xA3o.txt", "u");  // "ação.txt" in UTF-8
        ASSERT_TRUE(drives.changeDir("C:\\work"));
    }
    std::string c(const std::string& below) const { return (home.driveC() / below).string(); }

    TempHome home;
    DriveMap drives{home.environment()};
};

TEST_F(DriveMapTest, NamesBecomeHostPaths) {
    struct Case {
        std::string_view name;
        std::string expected;  // below drive C:, or "" for no path
    } cases[] = {
        {"C:\\a\\b.txt", "a/b.txt"},
        {"c:/a/b.txt", "a/b.txt"},
        {"C:\\a\\\\b.txt", "a/b.txt"},
        {"b.txt", "work/b.txt"},
        {"\\b.txt", "b.txt"},
        {"C:b.txt", "work/b.txt"},  // relative to the working directory on that drive
        {"..\\x", "x"},
        {"..\\..\\..\\x", "x"},  // never above the drive's folder
        {"C:\\a\\.\\b\\..\\c", "a/c"},
        {"ESQUEMAS\\X.REG", "work/esquemas/x.reg"},
        {"C:\\WORK\\Esquemas\\novo\\Y.txt", "work/esquemas/novo/Y.txt"},  // new parts keep their case
        {"A\xC7\xC3O.TXT", "work/a\xC3\xA7\xC3\xA3o.txt"},                // Windows-1252 letters fold too
        {"nova \xE7\xE3o", "work/nova \xC3\xA7\xC3\xA3o"},                   // and become UTF-8
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(std::string(cs.name));
        EXPECT_EQ(drives.hostPath(cs.name), c(cs.expected));
    }
}

// Each name is turned into the host's text once: names in the program's text (scripts), names
// in the host's (the command line of the project's tools), and settings, whose host paths mix
// placeholder folders (host text) with what the user wrote (the program's text).
TEST_F(DriveMapTest, EachTextBecomesTheSameHostName) {
    const std::string acao = c("work/a\xC3\xA7\xC3\xA3o.txt");
    EXPECT_EQ(drives.hostPath("a\xE7\xE3o.txt"), acao);
    EXPECT_EQ(drives.hostPath("a\xC3\xA7\xC3\xA3o.txt", DriveMap::Text::Host), acao);
    EXPECT_EQ(drives.hostPath("A\xC3\x87\xC3\x83O.TXT", DriveMap::Text::Host), acao) << "found without regard to case";
    EXPECT_EQ(drives.hostPath("a\xE7\xE3o.txt", DriveMap::Text::Either), acao);
    EXPECT_EQ(drives.hostPath("a\xC3\xA7\xC3\xA3o.txt", DriveMap::Text::Either), acao);
    EXPECT_EQ(drives.hostPath("C:\\work\\a\xC3\xA7\xC3\xA3o.txt"), c("work/a\xC3\x83\xC2\xA7\xC3\x83\xC2\xA3o.txt"))
        << "a script's name is the program's text even when its bytes look like UTF-8";

    const std::string folder = home.dir().string() + "/m\xC3\xBAsica";  // a placeholder's expansion
    EXPECT_EQ(drives.settingPath(folder + "\\can\xE7\xE3o.wav"), folder + "/can\xC3\xA7\xC3\xA3o.wav");
    EXPECT_EQ(drives.settingPath("/m\xFAsica\\letras\\"), "/m\xC3\xBAsica/letras/");
    EXPECT_EQ(drives.settingPath("a\xE7\xE3o.txt"), acao) << "not a host path: a name as scripts write it";
    EXPECT_EQ(DriveMap::hostText("p\xE3o de a\xE7\xFA" "car"), "p\xC3\xA3o de a\xC3\xA7\xC3\xBA" "car");

    fs::create_directories(c("work/M\xC3\x9Asicas"));
    ASSERT_TRUE(drives.changeDir("m\xC3\xBAsicas", DriveMap::Text::Host));
    EXPECT_EQ(drives.workingHostDir(), c("work/M\xC3\x9Asicas"));
    EXPECT_EQ(drives.workingDir(), "C:\\work\\M\xDAsicas");
}

TEST_F(DriveMapTest, DrivesThatMapToNothingGiveNoPath) {
    EXPECT_EQ(drives.hostPath("D:\\x.txt"), "");
    EXPECT_EQ(drives.hostPath(""), "");
    EXPECT_EQ(drives.hostPath(std::string_view("a.txt\0b", 7)), "") << "a NUL byte names no file";
    fs::create_directories(home.dir() / "d");
    drives.setDrive('d', (home.dir() / "d").string());
    EXPECT_EQ(drives.hostPath("d:\\x.txt"), (home.dir() / "d" / "x.txt").string());
    drives.setDrive('D', "");
    EXPECT_EQ(drives.hostPath("D:\\x.txt"), "");
}

TEST_F(DriveMapTest, WorkingDirectoryIsTheInterpretersOwn) {
    fs::path before = fs::current_path();
    EXPECT_EQ(drives.workingDir(), "C:\\work");
    ASSERT_TRUE(drives.changeDir("ESQUEMAS"));
    EXPECT_EQ(drives.workingDir(), "C:\\work\\esquemas") << "the folder's own case";
    EXPECT_EQ(drives.workingHostDir(), c("work/esquemas"));
    ASSERT_TRUE(drives.changeDir(".."));
    EXPECT_EQ(drives.workingDir(), "C:\\work");
    ASSERT_TRUE(drives.changeDir("\\"));
    EXPECT_EQ(drives.workingDir(), "C:\\");
    EXPECT_FALSE(drives.changeDir("c:\\missing"));
    EXPECT_FALSE(drives.changeDir("c:\\work\\esquemas\\x.reg")) << "a file is no folder";
    EXPECT_FALSE(drives.changeDir("q:\\"));
    EXPECT_EQ(drives.workingDir(), "C:\\");
    EXPECT_EQ(fs::current_path(), before) << "the process's directory never changes";
}

TEST(DriveC, IsCreatedOnFirstUseWithTheInstallationSoundsLinked) {
    TempHome home;
    TempHome::write(home.dir() / "data" / "oxhome" / "som" / "letras" / "_65.wav", "RIFF");
    DriveMap drives(home.environment());
    EXPECT_FALSE(fs::exists(home.driveC())) << "nothing is made before a name is used";
    std::string letter = drives.hostPath("c:\\OXHOME\\som\\letras\\_65.wav");
    EXPECT_TRUE(fs::is_directory(home.driveC()));
    EXPECT_TRUE(fs::is_symlink(home.driveC() / "oxhome" / "som"));
    EXPECT_EQ(letter, (home.driveC() / "oxhome" / "som" / "letras" / "_65.wav").string());
    EXPECT_EQ(TempHome::read(letter), "RIFF");
}

// Where no link can be made (here a file stands where the oxhome folder would go; on Windows the
// privilege is missing), the map itself sends the installation's folders to their files.
TEST(DriveC, TheInstallationSoundsAreReachedWhereNoLinkCanBeMade) {
    TempHome home;
    TempHome::write(home.dir() / "data" / "oxhome" / "som" / "letras" / "_65.wav", "RIFF");
    TempHome::write(home.driveC() / "oxhome", "a file, not a folder");
    DriveMap drives(home.environment());
    const std::string letter = drives.hostPath("c:\\OXHOME\\Som\\letras\\_65.wav");
    EXPECT_EQ(letter, (home.dir() / "data" / "oxhome" / "som" / "letras" / "_65.wav").string());
    EXPECT_EQ(TempHome::read(letter), "RIFF");
    EXPECT_EQ(drives.hostPath("c:\\oxhome\\somx\\a.wav"), (home.driveC() / "oxhome" / "somx" / "a.wav").string());
    EXPECT_EQ(drives.hostPath("c:\\outro\\som\\a.wav"), (home.driveC() / "outro" / "som" / "a.wav").string());
}

TEST(DriveC, TheNaturalVoicesFilesAreLinkedBesideTheSounds) {
    TempHome home;
    TempHome::write(home.dir() / "data" / "oxhome" / "som" / "letras" / "_65.wav", "RIFF");
    TempHome::write(home.dir() / "data" / "oxhome" / "aureatts" / "portug.pro", "[DURAÇÃO]");
    DriveMap drives(home.environment());
    std::string prosody = drives.hostPath("c:\\oxhome\\aureatts\\portug.pro");
    EXPECT_TRUE(fs::is_symlink(home.driveC() / "oxhome" / "aureatts"));
    EXPECT_TRUE(fs::is_symlink(home.driveC() / "oxhome" / "som"));
    EXPECT_EQ(TempHome::read(prosody), "[DURAÇÃO]");
}

TEST(DriveC, KeepsTheUsersOwnFoldersAndNeedsNoData) {
    TempHome home;
    TempHome::write(home.dir() / "data" / "oxhome" / "som" / "letras" / "_65.wav", "RIFF");
    TempHome::write(home.driveC() / "OXHOME" / "Som" / "mine.wav", "mine");
    DriveMap drives(home.environment());
    EXPECT_EQ(drives.hostPath("c:\\oxhome\\som\\mine.wav"), (home.driveC() / "OXHOME" / "Som" / "mine.wav").string());
    EXPECT_FALSE(fs::is_symlink(home.driveC() / "OXHOME" / "Som"));
    EXPECT_FALSE(fs::exists(home.driveC() / "oxhome"));

    TempHome bare;  // no installation data at all
    DriveMap plain(bare.environment());
    plain.hostPath("c:\\x");
    EXPECT_TRUE(fs::is_directory(bare.driveC()));
    EXPECT_FALSE(fs::exists(bare.driveC() / "oxhome"));
}

}  // namespace
}  // namespace oralix::testing

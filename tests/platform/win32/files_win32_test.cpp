// Files and folders through the Win32 platform layer: names beyond ASCII reach the system intact
// (UTF-8 in, UTF-16 to Windows), atomic writes replace what is there, failures carry the right
// error number, the lock file is exclusive, and files are read at offsets.
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/random_access_file.h"
#include "platform/user_locale.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

// "ação" and "número", in UTF-8 as the platform layer takes names.
const std::string kAcao = "a\xC3\xA7\xC3\xA3o";
const std::string kNumero = "n\xC3\xBAmero";

// Each test gets a fresh TempHome, and path joins a name to its folder with a backslash, so every
// name reaches the platform layer in Windows form.
class Win32Files : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return home.dir().string() + "\\" + name; }
    TempHome home;
    std::unique_ptr<Files> files = makeSystemFiles();
};

TEST_F(Win32Files, AccentedNamesAreWrittenReadListedAndRemoved) {
    std::string error;
    // The free functions report 0 on success and an errno value on failure, as the next test
    // checks case by case.
    ASSERT_EQ(makeDirectory(path(kNumero)), 0);
    const std::string file = path(kNumero) + "\\" + kAcao + ".txt";
    ASSERT_TRUE(files->writeFileAtomic(file, "um\r\ndois", error)) << error;
    ASSERT_TRUE(files->writeFileAtomic(file, "tr\xEAs\n", error)) << error;  // replaces, bytes as they are
    std::string read;
    ASSERT_TRUE(files->readFile(file, read, error)) << error;
    // Both the CRLF written first and the lone byte 0xEA (not valid UTF-8) come back untouched, so
    // contents are neither translated nor re-encoded.
    EXPECT_EQ(read, "tr\xEAs\n");
    EXPECT_TRUE(isRegularFile(file));
    EXPECT_TRUE(isDirectory(path(kNumero)));
    std::vector<DirectoryEntry> entries;
    ASSERT_TRUE(listDirectory(path(kNumero), entries));
    ASSERT_EQ(entries.size(), 1u) << "the temporary file of the atomic write is gone";
    // The name read back from the listing equals the UTF-8 written, so the trip through UTF-16 and
    // back keeps it.
    EXPECT_EQ(entries[0].name, kAcao + ".txt");
    EXPECT_TRUE(entries[0].isFile);
    EXPECT_EQ(removeFile(file), 0);
    EXPECT_FALSE(pathExists(file));
    // The file is removed first because Windows removes only an empty folder.
    EXPECT_EQ(removeDirectory(path(kNumero)), 0);
}

TEST_F(Win32Files, FailuresCarryTheirErrorNumbers) {
    std::string out;
    EXPECT_EQ(readFileAtMost(path("nenhum.txt"), 100, out), ENOENT);
    EXPECT_EQ(readFileAtMost(home.dir().string(), 100, out), EISDIR);
    TempHome::write(path("grande.txt"), std::string(101, 'x'));
    // 101 bytes against a limit of 100 gives EFBIG and leaves out empty; with a limit of 101 the
    // same file is read, so the limit is inclusive.
    EXPECT_EQ(readFileAtMost(path("grande.txt"), 100, out), EFBIG);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(readFileAtMost(path("grande.txt"), 101, out), 0);
    EXPECT_EQ(out.size(), 101u);
    EXPECT_EQ(removeFile(home.dir().string()), EISDIR);
    TempHome::write(path("outro.txt"), "y");
    // An existing target is refused with EEXIST; the next rename moves grande.txt away, so it no
    // longer exists after it.
    EXPECT_EQ(renameNoReplace(path("grande.txt"), path("outro.txt")), EEXIST);
    EXPECT_EQ(renameNoReplace(path("grande.txt"), path(kAcao)), 0);
    EXPECT_EQ(createFolders(path("a\\b\\c")), 0);
    EXPECT_TRUE(isDirectory(path("a\\b\\c")));
    // outro.txt is a file, so no folder can be made beneath it.
    EXPECT_EQ(createFolders(path("outro.txt\\d")), ENOTDIR);
    int error = 0;
    EXPECT_EQ(HostFile::open(home.dir().string(), HostFile::Mode::Read, error), nullptr);
    EXPECT_EQ(error, EISDIR);
    std::string why;
    // The parent folder falta does not exist, so the write fails and its message names the path.
    EXPECT_FALSE(files->writeFileAtomic(path("falta\\x.txt"), "z", why));
    EXPECT_NE(why.find("falta"), std::string::npos) << why;
}

TEST_F(Win32Files, HostFilesAppendSeekAndKnowTheirNames) {
    int error = 0;
    // Append creates the file, which this test's fresh folder lacks.
    auto file = HostFile::open(path(kAcao), HostFile::Mode::Append, error);
    ASSERT_NE(file, nullptr) << error;
    EXPECT_EQ(file->writeAll("abc\n"), 0);
    EXPECT_EQ(file->size(), 4);
    EXPECT_TRUE(file->isFileAt(path(kAcao)));
    EXPECT_EQ(file->close(), 0);
    EXPECT_EQ(HostFile::open(path(kAcao), HostFile::Mode::CreateNew, error), nullptr);
    EXPECT_EQ(error, EEXIST);
    auto reader = HostFile::open(path(kAcao), HostFile::Mode::Read, error);
    ASSERT_NE(reader, nullptr);
    // After seek(2) on the 4-byte file two bytes remain, so the 8-byte read returns 2.
    ASSERT_TRUE(reader->seek(2));
    char buffer[8] = {};
    EXPECT_EQ(reader->read(buffer, sizeof buffer, error), 2);
    EXPECT_EQ(std::string(buffer, 2), "c\n");
    auto random = openRandomAccess(path(kAcao));
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->size(), 4u);
    // Reading 8 bytes from offset 1 of a 4-byte file returns the 3 there are; a short read at the
    // end is no failure.
    EXPECT_EQ(random->readAt(1, buffer, 8), 3);
    EXPECT_EQ(std::string(buffer, 3), "bc\n");
    EXPECT_EQ(openRandomAccess(home.dir().string()), nullptr);
}

TEST_F(Win32Files, TheLockFileIsHeldByOneAtATime) {
    FileLock first, second;
    bool busy = false;
    std::string error;
    // A zero wait tries once; the second lock's 40 ms wait fails while the first holds it and sets
    // busy, telling contention apart from an error.
    ASSERT_TRUE(first.acquire(path("trava"), std::chrono::milliseconds(0), busy, error)) << error;
    EXPECT_FALSE(second.acquire(path("trava"), std::chrono::milliseconds(40), busy, error));
    EXPECT_TRUE(busy);
    first.release();
    EXPECT_TRUE(second.acquire(path("trava"), std::chrono::milliseconds(0), busy, error)) << error;
}

TEST(Win32Platform, ClockAndDecimalSeparator) {
    auto clock = makeSystemClock();
    const int64_t before = clock->monotonicMs();
    clock->sleepMs(20);
    // 15 rather than 20 leaves room for the granularity of the system's timer.
    EXPECT_GE(clock->monotonicMs() - before, 15);
    const LocalTime now = clock->localTime();
    EXPECT_GE(now.year, 2000);
    // Weekdays run from 0 to 6.
    EXPECT_LE(now.weekday, 6);
    EXPECT_EQ(decimalSeparator("pt-BR"), ",");
    EXPECT_EQ(decimalSeparator("en-US"), ".");
    EXPECT_EQ(decimalSeparator("C"), ".");
}

}  // namespace
}  // namespace oralix::testing

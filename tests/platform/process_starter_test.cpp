// The one process starter: program paths, words and working folders with blanks and quotes,
// programs that cannot start, the environment and PATH a child gets, and what it inherits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "platform/program_folder.h"
#include "platform/process_starter.h"
#include "platform/unique_fd.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

namespace fs = std::filesystem;

// Prints its working folder, then each of its words on a line.
constexpr char kStarterEcho[] = "#!/bin/sh\npwd\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n";

class ProcessStarterTest : public ::testing::Test {
protected:
    // Writes the bytes under the temporary home and returns the path. The executable flag adds
    // owner read, write and run to the file's existing permissions and takes none away.
    std::string file(const std::string& below, const std::string& bytes, bool executable) {
        fs::path p = home.dir() / below;
        TempHome::write(p, bytes);
        if (executable) fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
        return p.string();
    }
    // Runs the request with its output to a file and waits: the exit status and what it wrote.
    std::pair<int, std::string> run(ProcessRequest request) {
        // The output file is truncated on every run, so one run's text never runs into the next.
        // It is opened close-on-exec and reaches the child only as the request's output stream.
        std::string outPath = (home.dir() / "starter-out.txt").string();
        UniqueFd out(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        request.out = ChildStream::descriptor(out.get());
        StartedProcess p = startProcess(request);
        // EXPECT rather than ASSERT keeps the wait and the read going on a failed start, so the
        // failure reports both the reason and an empty output.
        EXPECT_GT(p.pid, 0) << p.error;
        int status = waitForExit(p.pid);
        // The file is read only after the child has been waited for, so everything the child wrote
        // is already in it.
        return {status, TempHome::read(outPath)};
    }
    // The number of our children that have ended and wait to be reaped.
    static int zombieChildren() {
        // Reads /proc/<pid>/stat for every process. The last ')' is used because a command name
        // may itself hold ')' or blanks. The state is two bytes past it and the parent's pid
        // starts four bytes past it. For example, in "9 (a) b) Z 42 ..." the state is 'Z' and the
        // parent is "42". Entries whose stat cannot be read give an empty string, and the length
        // check skips them.
        int count = 0;
        std::string self = std::to_string(::getpid());
        for (const auto& e : fs::directory_iterator("/proc")) {
            std::string stat = TempHome::read(e.path() / "stat");
            size_t paren = stat.rfind(')');
            if (paren == std::string::npos || paren + 4 >= stat.size()) continue;
            // "pid (name) S ppid ..."
            char state = stat[paren + 2];
            std::string rest = stat.substr(paren + 4);
            std::string ppid = rest.substr(0, rest.find(' '));
            if (state == 'Z' && ppid == self) ++count;
        }
        return count;
    }

    TempHome home;
};

// Every word is printed back on its own line, so an empty word shows as an empty line. Quotes,
// backslashes, doubled blanks and UTF-8 must reach the child's argv byte for byte.
TEST_F(ProcessStarterTest, BlanksQuotesAndBackslashesReachTheChildAsTheyAre) {
    std::string plain = file("bin/echo.sh", kStarterEcho, true);
    std::string blank = file("dir with blanks/my prog.sh", kStarterEcho, true);
    fs::create_directories(home.dir() / "work folder");
    std::string work = (home.dir() / "work folder").string();
    struct Case {
        std::string program;
        std::vector<std::string> words;  // after argv[0]
        std::string workingDir;
    } cases[] = {
        {blank, {"a"}, work},
        {plain, {"\"quoted\"", "back\\slash\\", "two  blanks", "", "'single'"}, work},
        {plain, {"C:\\dir with blanks\\file.txt", "\"\\\""}, home.dir().string()},
        {blank, {"a\xC3\xA7\xC3\xA3o"}, work},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program + " in " + c.workingDir);
        ProcessRequest request;
        request.program = c.program;
        // argv[0] is the program path itself, so the words begin at argv[1], which is where "$@"
        // starts.
        request.argv = {c.program};
        request.argv.insert(request.argv.end(), c.words.begin(), c.words.end());
        request.workingDir = c.workingDir;
        // The first line expected is the canonical working folder, as pwd prints it. For the first
        // row the expected text is that path, a newline, then "a\n".
        std::string expected = fs::canonical(c.workingDir).string() + "\n";
        for (const auto& w : c.words) expected += w + "\n";
        auto [status, out] = run(request);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out, expected);
    }
}

// Each bad request must give pid -1 and an error that contains the system's message: a missing
// file, a file without the run bit, a folder given as the program, a missing working folder, or no
// program at all. Comparing the zombie count before and after shows that no failed start left an
// unreaped child.
TEST_F(ProcessStarterTest, WhatCannotStartFailsWithAReasonAndLeavesNoChild) {
    std::string notExecutable = file("plain.txt", "#!/bin/sh\n", false);
    std::string echo = file("echo.sh", kStarterEcho, true);
    struct Case {
        std::string program, workingDir, reason;
    } cases[] = {
        {(home.dir() / "nao existe").string(), "", "No such file"},
        {notExecutable, "", "Permission denied"},
        {home.dir().string(), "", "Permission denied"},  // a folder
        {echo, (home.dir() / "sem pasta").string(), "No such file"},
        {"", "", "no program"},
    };
    int zombiesBefore = zombieChildren();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        ProcessRequest request;
        request.program = c.program;
        request.workingDir = c.workingDir;
        StartedProcess p = startProcess(request);
        EXPECT_EQ(p.pid, -1);
        EXPECT_NE(p.error.find(c.reason), std::string::npos) << p.error;
    }
    EXPECT_EQ(zombieChildren(), zombiesBefore);
    // A wait on the -1 of a failed start returns -1 at once instead of blocking.
    EXPECT_EQ(waitForExit(-1), -1);
}

// A given environment replaces ours whole. PATH stays exactly as given, and OX_B= is set but
// empty, so "${OX_B-unset}" prints nothing rather than "unset".
TEST_F(ProcessStarterTest, TheChildGetsTheEnvironmentGivenOrOursWithOurFolderFirstOnPath) {
    std::string env = file("env.sh", "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$PATH\" \"$OX_A\" \"${OX_B-unset}\"\n", true);
    ProcessRequest given;
    given.program = env;
    given.environment = std::vector<std::string>{"PATH=/x:/y", "OX_A=um dois", "OX_B="};
    EXPECT_EQ(run(given).second, "/x:/y|um dois|\n");

    // PATH is put back before the ASSERT below, so a failed assertion cannot leave this test
    // process running with the changed PATH.
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    // The empty entry in "/usr/bin::/bin" must be dropped, and our program folder put first. The
    // child should see "<folder>:/usr/bin:/bin".
    setenv("PATH", "/usr/bin::/bin", 1);
    setenv("OX_A", "herdado", 1);
    ProcessRequest inherited;
    inherited.program = env;
    auto [status, out] = run(inherited);
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("OX_A");
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(programFolder().empty());
    EXPECT_EQ(out, programFolder() + ":/usr/bin:/bin|herdado|unset\n") << "our folder first, empty entries dropped";
    EXPECT_EQ(childPathFolders().front(), programFolder());
}

// The stray descriptor is opened without close-on-exec. SIGUSR2 is ignored and SIGUSR1 is blocked
// only around the start and restored right after it, so the child must reset both itself.
TEST_F(ProcessStarterTest, TheChildInheritsOnlyItsStreamsAndDefaultSignals) {
    // A descriptor of ours left open on exec, an ignored and a blocked signal: none passes on.
    UniqueFd stray(::open("/dev/null", O_RDONLY));
    ASSERT_TRUE(stray.valid());
    struct sigaction ignore{}, oldAction{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGUSR2, &ignore, &oldAction);
    sigset_t usr1, oldMask;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, &oldMask);

    int fds[2];
    // cat reads the pipe's read end as its input. The write end stays here, and closing it later
    // is what makes cat finish.
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
    ProcessRequest request;
    request.program = "/bin/cat";
    request.in = ChildStream::descriptor(readEnd.get());
    request.out = request.err = ChildStream::null();
    StartedProcess p = startProcess(request);
    sigaction(SIGUSR2, &oldAction, nullptr);
    pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    ASSERT_GT(p.pid, 0) << p.error;
    // Our copy of the read end is closed, so the only open write end left is writeEnd.
    readEnd.close();

    // The start returns once the program runs. cat may still be starting up (the C library opens
    // and closes its locale files then): its descriptors are final once it waits on its input.
    fs::path proc = "/proc/" + std::to_string(p.pid);
    // The 'S' state (sleeping) stands for cat waiting on its input. The loop polls at most 2000
    // times at 1 ms, about two seconds, and goes on regardless after that.
    auto waitingOnInput = [&] {
        std::string stat = TempHome::read(proc / "stat");
        size_t end = stat.rfind(')');
        return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'S';
    };
    for (int i = 0; i < 2000 && !waitingOnInput(); ++i) usleep(1000);
    std::set<std::string> fdsSeen;
    // The descriptors and the signal status are read while cat is still running, before the write
    // end is closed.
    for (const auto& e : fs::directory_iterator(proc / "fd")) fdsSeen.insert(e.path().filename().string());
    std::string status = TempHome::read(proc / "status");
    writeEnd.close();  // cat ends at the end of its input
    EXPECT_EQ(waitForExit(p.pid), 0);
    EXPECT_EQ(fdsSeen, (std::set<std::string>{"0", "1", "2"}));
    // Bit n-1 stands for signal n. The C library's own two signals (32 and 33) are its business.
    auto signalSet = [&](const char* field) {
        // Parses the hexadecimal mask that follows the field name. A missing field gives all ones,
        // so the check fails rather than passing on nothing. 3ull << 31 sets bits 31 and 32, which
        // stand for signals 32 and 33.
        size_t at = status.find(field);
        return at == std::string::npos ? ~0ull : std::stoull(status.substr(at + std::strlen(field)), nullptr, 16);
    };
    constexpr unsigned long long kLibrarySignals = 3ull << 31;
    EXPECT_EQ(signalSet("SigBlk:"), 0u) << status;
    EXPECT_EQ(signalSet("SigIgn:") & ~kLibrarySignals, 0u) << status;
}

TEST_F(ProcessStarterTest, StreamsMaySwapOrShareADescriptor) {
    std::string both = file("both.sh", "#!/bin/sh\necho out\necho err >&2\n", true);
    std::string outPath = (home.dir() / "both.txt").string();
    UniqueFd out(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ProcessRequest request;
    request.program = both;
    // Output and error share one descriptor, so both lines land in the one file in the order they
    // were written.
    request.out = request.err = ChildStream::descriptor(out.get());
    StartedProcess p = startProcess(request);
    ASSERT_GT(p.pid, 0) << p.error;
    EXPECT_EQ(waitForExit(p.pid), 0);
    EXPECT_EQ(TempHome::read(outPath), "out\nerr\n");
    EXPECT_EQ(waitForExit(p.pid), -1) << "a child is waited for once";
}

TEST_F(ProcessStarterTest, SignalsThatEndAChildGiveTheirNumberAbove128) {
    ProcessRequest request;
    request.program = "/bin/sh";
    request.argv = {"sh", "-c", "kill -TERM $$"};
    StartedProcess p = startProcess(request);
    ASSERT_GT(p.pid, 0) << p.error;
    // With SIGTERM at 15 on Linux, the expected status is 143.
    EXPECT_EQ(waitForExit(p.pid), 128 + SIGTERM);
}

}  // namespace
}  // namespace oralix::testing

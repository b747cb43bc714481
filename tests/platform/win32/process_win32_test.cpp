// Other programs on Windows: a child's exit code, its output and input through pipes and
// temporary files, its words quoted by the MSVCRT rules (blanks, quotes, backslashes, accents),
// cmd.exe's own reading of its "/c" text, programs that cannot start, the search path, and the
// Toolhelp snapshot finding this very program.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "base/cp1252.h"
#include "platform/process.h"
#include "platform/process_starter.h"
#include "platform/program_folder.h"
#include "platform/program_output.h"
#include "platform/shell_open.h"
#include "platform/shell_process.h"
#include "platform/win32/command_line_quoting.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

std::string win32TestChild() { return programFolder() + "\\oralix_test_child.exe"; }

// Runs the test child with the words; its output, its exit code in `status`.
std::string win32RunChild(std::vector<std::string> words, int& status, std::string_view input = {}) {
    words.insert(words.begin(), win32TestChild());
    std::string output, error;
    status = runProgramOnText(words, input, output, error);
    EXPECT_GE(status, 0) << error;
    return output;
}

// Reads the child's pipes until `expected` has come or about ten seconds have passed.
std::string win32ReadUntil(ProcessLauncher& launcher, std::string_view expected) {
    std::string seen;
    for (int i = 0; i < 1000 && seen.find(expected) == std::string::npos; ++i) {
        seen += launcher.readChildOutput();
        if (seen.find(expected) == std::string::npos) Sleep(10);
    }
    return seen;
}

struct Win32QuotingCase {
    const char* word;
    const char* quoted;
};

TEST(Win32CommandLine, QuotesWordsSoTheRuntimeSplitsThemBack) {
    const Win32QuotingCase cases[] = {
        {"plain", "plain"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\folder\\", "C:\\folder\\"},
        {"C:\\my folder\\", "\"C:\\my folder\\\\\""},
        {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
        {"tab\there", "\"tab\there\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quotedArgument(c.word), c.quoted) << c.word;
}

TEST(Win32CommandLine, GivesCmdItsTextAsItIs) {
    EXPECT_EQ(windowsCommandLine({"C:\\Program Files\\x.exe", "a b"}), "\"C:\\Program Files\\x.exe\" \"a b\"");
    EXPECT_EQ(windowsCommandLine({"C:\\windows\\system32\\cmd.exe", "/c", "chcp 1252 && reg add \"K\" /f >out 2>&1"}),
              "C:\\windows\\system32\\cmd.exe /c chcp 1252 && reg add \"K\" /f >out 2>&1");
    // cmd drops the first and last quote of a text that begins with one.
    EXPECT_EQ(windowsCommandLine({"cmd", "/C", "\"C:\\a b\\x.bat\" 1"}), "cmd /C \"\"C:\\a b\\x.bat\" 1\"");
    // Words before the switch are quoted as any other program's.
    EXPECT_EQ(windowsCommandLine({"CMD.EXE", "/q", "/c", "echo"}), "CMD.EXE /q /c echo");
}

TEST(Win32Processes, TheChildReceivesEveryWordUnchanged) {
    const std::vector<std::string> words = {"plain",          "two words", "",       "say \"hi\"",
                                            "C:\\my folder\\", "a\\\\\"b",  "\\\\x\\", "a\xC3\xA7\xC3\xA3o \xC3\xA9"};
    std::vector<std::string> argv{"words"};
    argv.insert(argv.end(), words.begin(), words.end());
    int status = -1;
    std::string expected;
    for (const auto& w : words) expected += "[" + w + "]\n";
    EXPECT_EQ(win32RunChild(argv, status), expected);
    EXPECT_EQ(status, 0);
}

TEST(Win32Processes, ExitCodesComeBack) {
    for (int code : {0, 3, 255, 1000}) {
        int status = -1;
        win32RunChild({"exit", std::to_string(code)}, status);
        EXPECT_EQ(status, code);
    }
}

TEST(Win32Processes, ALargeTextPassesThroughWithoutBlocking) {
    std::string input;
    for (int i = 0; i < 20000; ++i) input += "linha " + std::to_string(i) + "\r\n";  // about 250 KB
    int status = -1;
    std::string output = win32RunChild({"echo"}, status, input);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output.size(), input.size());
    EXPECT_TRUE(output == input);
}

TEST(Win32Processes, AProgramThatCannotStartIsAFailureWithItsReason) {
    TempHome home;
    StartedProcess missing = startProcess({(home.dir() / "nenhum.exe").string(), {}, {}, {}, {}, {}, {}, false});
    EXPECT_EQ(missing.pid, -1);
    EXPECT_NE(missing.error.find("n\xC3\xA3o existe"), std::string::npos) << missing.error;

    StartedProcess badFolder =
        startProcess({win32TestChild(), {}, (home.dir() / "sem pasta").string(), {}, {}, {}, {}, false});
    EXPECT_EQ(badFolder.pid, -1);
    EXPECT_FALSE(badFolder.error.empty());

    std::string output, error;
    EXPECT_EQ(runProgramOnText({(home.dir() / "nenhum.exe").string()}, "x", output, error), -1);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(waitForExit(-1), -1);
}

TEST(Win32Processes, TheChildsStreamsGoWhereTheyAreSent) {
    TempHome home;
    // (A narrow name given to std::filesystem is read in the system's code page, not UTF-8.)
    const std::string outPath = home.dir().string() + "\\sa\xC3\xAD" "da.txt";
    std::string error;
    auto out = ShellStream::openOutput(outPath, false, error);
    ASSERT_TRUE(out) << error;
    // Output and errors into the same file, as "2>&1" does.
    int status = runShellProgram(win32TestChild(), {win32TestChild(), "echo"}, {-1, out->handle(), out->handle()}, error);
    EXPECT_EQ(status, -1) << "an input that is no descriptor is refused";
    auto in = ShellStream::temporary(error);
    ASSERT_TRUE(in) << error;
    ASSERT_TRUE(writeAll(in->handle(), "entrada\r\n") && in->rewind());
    status = runShellProgram(win32TestChild(), {win32TestChild(), "echo", "fim"}, {in->handle(), out->handle(), out->handle()}, error);
    EXPECT_EQ(status, 0) << error;
    out.reset();
    auto back = ShellStream::openInput(outPath, error);
    ASSERT_TRUE(back) << error;
    char buffer[64] = {};
    const int n = _read(back->handle(), buffer, sizeof buffer - 1);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "entrada\r\nfim");
    EXPECT_FALSE(ShellStream::openInput((home.dir() / "nenhum.txt").string(), error));
    EXPECT_NE(error.find("nenhum.txt"), std::string::npos);
}

TEST(Win32Processes, TheRedirectedChildTalksThroughItsPipes) {
    ProcessLauncher launcher;
    ASSERT_TRUE(launcher.startChild({win32TestChild(), "echo"}, ""));
    const int pid = launcher.childPid();
    EXPECT_FALSE(launcher.hasEnded(pid));
    // Windows-1252 on our side, as the program's text is.
    launcher.sendChildLine("ol\xE1 mundo");
    EXPECT_NE(win32ReadUntil(launcher, "mundo").find("ol\xE1 mundo\r\n"), std::string::npos);
    // A second child closes our ends of the first one's pipes: its input ends and so does it.
    ASSERT_TRUE(launcher.startChild({win32TestChild(), "wait"}, ""));
    for (int i = 0; i < 1000 && !launcher.hasEnded(pid); ++i) Sleep(10);
    EXPECT_TRUE(launcher.hasEnded(pid));
    EXPECT_FALSE(launcher.startChild({programFolder() + "\\nenhum.exe"}, ""));
    EXPECT_EQ(launcher.childPid(), -1);
    launcher.sendChildLine("nada");  // no child: nothing happens
    EXPECT_EQ(launcher.readChildOutput(), "");
}

TEST(Win32Processes, CmdFromThePathRunsItsTextWithQuotesAndAccents) {
    ProcessLauncher launcher;
    const std::string cmd = launcher.findOnPath("cmd");
    ASSERT_FALSE(cmd.empty());
    EXPECT_EQ(launcher.findOnPath("CMD.EXE").empty(), false);
    EXPECT_FALSE(launcher.findOnPath("reg").empty()) << "the system's reg.exe, which timbrix runs";
    EXPECT_EQ(launcher.findOnPath("nenhum_programa_assim"), "");
    EXPECT_EQ(launcher.findOnPath("C:\\windows\\cmd"), "") << "a name with a folder is no search";

    TempHome home;
    // What the interpreter's EXECUTA hands over: cmd, "/c" and the rest of the text as one word.
    std::vector<std::string> argv{cmd};
    for (auto& w : cmdArguments("/c chcp 1252 >nul && echo \"dois  espa\xC3\xA7os\" a\xC3\xA7\xC3\xA3o>sa\xC3\xAD" "da.txt"))
        argv.push_back(w);
    const int pid = launcher.start(argv, home.dir().string(), ChildStreams::Hidden);
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 1000 && !launcher.hasEnded(pid); ++i) Sleep(10);
    std::string written, error;
    auto file = ShellStream::openInput(home.dir().string() + "\\sa\xC3\xAD" "da.txt", error);
    ASSERT_TRUE(file) << error;
    char buffer[128] = {};
    const int n = _read(file->handle(), buffer, sizeof buffer - 1);
    written.assign(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    // Code page 1252 in, code page 1252 out: the accents survive the trip through cmd.
    EXPECT_EQ(written, "\"dois  espa\xE7os\" a\xE7\xE3o\r\n");
}

TEST(Win32Processes, TheSnapshotFindsThisProgramByItsImageName) {
    EXPECT_TRUE(processRunning("oralix_windows_tests.exe"));
    EXPECT_TRUE(processRunning("ORALIX_WINDOWS_TESTS"));
    EXPECT_FALSE(processRunning("oralix_windows_test"));
    EXPECT_FALSE(processRunning("nenhum_programa_assim.exe"));
    EXPECT_FALSE(processRunning(""));
}

TEST(Win32Processes, ChildrenFindTheProgramsFolderFirstOnTheirPath) {
    const std::vector<std::string> folders = childPathFolders();
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders[0], programFolder());
    std::string path;
    for (const auto& entry : childEnvironment())
        if (entry.rfind("PATH=", 0) == 0) path = entry;
    EXPECT_EQ(path.rfind("PATH=" + programFolder() + ";", 0), 0u) << path;
}

}  // namespace
}  // namespace oralix::testing

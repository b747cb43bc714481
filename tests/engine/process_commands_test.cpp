// EXECUTA in its four forms, EXISTEPROG, CMD, ENVIACMD and ESPERA against real child processes.
#include <gtest/gtest.h>
#include <signal.h>

#include "engine/process_commands.h"
#include "platform/process.h"
#include "platform/shell_open.h"
#include "tests/engine/process_fixture.h"

namespace oralix::testing {
namespace {

// Writes each of its arguments on a line of out.txt, in the folder it was started in.
constexpr char kWriter[] = "#!/bin/sh\nprintf '%s\\n' \"$@\" > out.txt\n";

using Executa = TempFolderRun;

TEST_F(Executa, EachFormStartsTheProgramItsWay) {
    writeFile("writer.sh", kWriter, true);
    writeFile("slow.sh", "#!/bin/sh\nsleep 0.3\nprintf '%s\\n' \"$@\" > out.txt\n", true);
    writeFile("dir with blanks/p.sh", kWriter, true);
    struct Case {
        const char* script;
        const char* out;    // what out.txt must hold in the end
        bool waited;        // out.txt is there as soon as the command returns
    } cases[] = {
        {"executa \"writer.sh a \"\"b c\"\"\"", "a\nb c\n", true},
        {"executa \"\"\"dir with blanks\\p.sh\"\" -x\"", "-x\n", true},  // quoted path, then parameters
        {"executa \"slow.sh um\" &", "um\n", false},
        {"executa \"slow.sh dois\" &&&&", "dois\n", false},  // four or more: as one
        {"executa \"slow.sh tres\" &&", "tres\n", false},
        {"executa \"slow.sh quatro\" & &", "quatro\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // This stops a file left by the previous case from passing this case's checks.
        std::filesystem::remove(path("out.txt"));
        // A settling delay of 0 lets the waited forms return as soon as the program has ended.
        ScriptRun& r = start("[ORALIX]\nTEMPOESPERAPROGVOLTAR=0\n");
        ASSERT_EQ(r.run(c.script).outcome, Outcome::NormalEnd);
        // slow.sh sleeps 0.3 s before writing. A missing out.txt at return therefore shows the
        // command did not wait. Every case must still reach its output in the end.
        if (c.waited) EXPECT_EQ(readFile("out.txt"), c.out);
        else EXPECT_FALSE(std::filesystem::exists(path("out.txt"))) << "the command waited for the program";
        EXPECT_TRUE(eventually([&] { return readFile("out.txt") == c.out; })) << readFile("out.txt");
    }
}

TEST_F(Executa, HiddenProgramsReadNothingAndShowNothing) {
    writeFile("quiet.sh", "#!/bin/sh\necho visivel\ncat > in.txt\necho fim > out.txt\n", true);
    ScriptRun& r = start();
    // With "&&", standard input is /dev/null, so cat ends at once with nothing. The echoed
    // "visivel" never reaches the console output.
    ASSERT_EQ(r.run("executa \"quiet.sh\" &&").outcome, Outcome::NormalEnd);
    ASSERT_TRUE(eventually([&] { return readFile("out.txt") == "fim\n"; }));
    EXPECT_EQ(readFile("in.txt"), "") << "standard input is /dev/null";
    EXPECT_EQ(r.output().find("visivel"), std::string::npos);
}

TEST_F(Executa, FailuresAndTheSettlingDelay) {
    writeFile("writer.sh", kWriter, true);
    for (const char* script : {"executa \"nao_existe_prog\"", "executa \"nao_existe_prog\" &", "executa \"nao_existe_prog\" &&",
                               "executa \"nao_existe_prog\" &&&", "executa \"writer.sh\" -x", "executa", "executa &&"}) {
        SCOPED_TRACE(script);
        ScriptRun& r = start();
        ScriptResult res = r.run(script);
        EXPECT_EQ(res.outcome, Outcome::RunTimeError);
        EXPECT_EQ(res.line, 1);
    }
    // In view and waited for: the console settles afterwards, also after a failed start.
    ScriptRun& failed = start();
    failed.run("executa \"nao_existe_prog\"");
    // 1000 ms is the settling delay when the setting is missing, and it runs even after a failed
    // start.
    EXPECT_EQ(elapsed(), 1000);
    ScriptRun& settled = start("[ORALIX]\nTEMPOESPERAPROGVOLTAR=250\n");
    ASSERT_EQ(settled.run("executa \"writer.sh\"").outcome, Outcome::NormalEnd);
    // The wait counts 100 ms rounds while the program runs, then adds 250. One round gives 100 +
    // 250 = 350, and any number of rounds leaves 50 mod 100.
    EXPECT_EQ(elapsed() % 100, 50) << "100 ms rounds while it runs, then 250 ms";
}

TEST_F(Executa, SettlingDelaySetting) {
    struct Case {
        const char* value;
        int ms;
    } cases[] = {{nullptr, 1000}, {"250", 250}, {"0", 0}, {"1000", 1000}, {"1001", 1000}, {"-1", 1000}, {"abc", 1000}};
    for (const auto& c : cases) {
        ScriptRun& r = start(c.value ? std::string("[ORALIX]\nTEMPOESPERAPROGVOLTAR=") + c.value + "\n" : "");
        EXPECT_EQ(settlingDelayMs(r.sys()), c.ms) << (c.value ? c.value : "missing");
    }
}

// A quoted program ends at its closing quote, and the blanks after it are skipped. Without quotes
// it ends at the first blank, and that one blank alone is dropped, so "prog  a " leaves " a ". The
// last case shows parameters cut to 999 characters.
TEST(ExecutaValue, SplitsProgramAndParameters) {
    struct Case {
        std::string value, program, params;
    } cases[] = {
        {"\"c:\\dir with blanks\\p.exe\" -x", "c:\\dir with blanks\\p.exe", "-x"},
        {"c:\\dir with blanks\\p.exe", "c:\\dir", "with blanks\\p.exe"},
        {"\"sem fim", "sem fim", ""},
        {"prog", "prog", ""},
        {"prog  a ", "prog", " a "},  // not trimmed without quotes
        {"\"p\"   a  ", "p", "a"},
        {"p " + std::string(1200, 'x'), "p", std::string(999, 'x')},
    };
    for (const auto& c : cases) {
        std::string program, params;
        splitProgramValue(c.value, program, params);
        EXPECT_EQ(program, c.program) << c.value;
        EXPECT_EQ(params, c.params) << c.value;
    }
}

TEST(CommandLine, WindowsSplittingAndTheRawTextOfCmd) {
    using Words = std::vector<std::string>;
    // Windows rules apply: "" is kept as an empty word, "x""y" gives x"y, and a backslash stays as
    // written.
    EXPECT_EQ(splitCommandLine("a  \"b c\" d\\e \"\" \"x\"\"y\""), (Words{"a", "b c", "d\\e", "", "x\"y"}));
    EXPECT_EQ(splitCommandLine("   "), Words{});
    // After /c, /C or /k, the rest of the line is one raw word. A bare "/k" gets an empty word.
    // Without a switch, the words split as usual.
    EXPECT_EQ(cmdArguments("/c chcp 1252 && reg add \"HKCU\\a b\" /d \"x\" /f >snresult 2>&1"),
              (Words{"/c", "chcp 1252 && reg add \"HKCU\\a b\" /d \"x\" /f >snresult 2>&1"}));
    EXPECT_EQ(cmdArguments("/Q /C  dir"), (Words{"/Q", "/C", "dir"}));
    EXPECT_EQ(cmdArguments("/k"), (Words{"/k", ""}));
    EXPECT_EQ(cmdArguments("a \"b c\""), (Words{"a", "b c"}));
}

TEST_F(Executa, BatchFilesRunThroughCmdAndDocumentsNeedTheDesktop) {
    writeFile("bin/cmd", "#!/bin/sh\n", true);
    writeFile("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > aberto.txt\n", true);
    writeFile("semsom.bat", "reg add x\n");
    writeFile("notas.txt", "texto\n");
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    // The launcher is built while bin leads PATH, so its lookups find the cmd and xdg-open scripts
    // there. PATH is restored at once for the rest of the process.
    setenv("PATH", (path("bin") + ":" + oldPath).c_str(), 1);
    ProcessLauncher launcher;
    setenv("PATH", oldPath.c_str(), 1);
    ScriptRun& r = start();
    // A batch file goes to cmd /c, with its name and parameters joined as one raw word.
    OpenTarget batch = openCommand("SEMSOM.BAT", "a \"b c\"", r.sys().drives, launcher, OpenKind::Open);
    ASSERT_EQ(batch.argv.size(), 3u);
    EXPECT_EQ(std::filesystem::path(batch.argv[0]).filename(), "cmd");
    EXPECT_EQ(batch.argv[1], "/c");
    EXPECT_EQ(batch.argv[2], "SEMSOM.BAT a \"b c\"");
    EXPECT_EQ(batch.document, "");
    // A plain document gets no argv, only its path to hand to the desktop. A link is passed on as
    // it is.
    OpenTarget notes = openCommand("notas.txt", "", r.sys().drives, launcher, OpenKind::Open);
    EXPECT_TRUE(notes.argv.empty());
    EXPECT_EQ(notes.document, path("notas.txt"));
    EXPECT_EQ(openCommand("https://exemplo.org/a", "", r.sys().drives, launcher, OpenKind::Open).document, "https://exemplo.org/a");
    // OpenKind::Program refuses a document and gives an empty target.
    EXPECT_TRUE(openCommand("notas.txt", "", r.sys().drives, launcher, OpenKind::Program).empty())
        << "a process start runs programs only";
    // The lookup ignores case and ".exe", so SH.EXE finds sh.
    EXPECT_EQ(std::filesystem::path(launcher.findOnPath("SH.EXE")).filename(), "sh");
    // The desktop's opener, found on the children's PATH, gets the document.
    int pid = startOpenTarget(launcher, notes, dir_, ChildStreams::Hidden);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(eventually([&] { return launcher.hasEnded(pid); }));
    EXPECT_EQ(readFile("aberto.txt"), path("notas.txt") + "\n");
    // An empty target starts nothing and gives -1.
    EXPECT_EQ(startOpenTarget(launcher, OpenTarget{}, dir_, ChildStreams::Hidden), -1);
}

using ChildStreamsTest = TempFolderRun;

TEST_F(ChildStreamsTest, EchoThroughCatAndTheJoiningRules) {
    ScriptRun& r = start();
    // "&&&" joins the child's streams to the interpreter. cat echoes the line enviacmd sent, with
    // its CR LF.
    ASSERT_EQ(r.run("executa \"cat\" &&&\nenviacmd \"ol\xE1\"").outcome, Outcome::NormalEnd);
    EXPECT_EQ(elapsed(), 100) << "a plain 100 ms pause before writing";
    std::string got;
    // Output may come in pieces, so each read is appended until something has arrived.
    ASSERT_TRUE(eventually([&] { return !(got += r.sys().programs.readChildOutput()).empty(); }));
    // The cases below show the rule. Standard output is followed by CR LF, then error text by CR
    // LF. Empty output adds nothing, and both empty give "".
    EXPECT_EQ(got, "ol\xE1\r\n\r\n\r\n");

    struct Case {
        const char* script;
        const char* text;
    } cases[] = {
        {"executa \"sh -c \"\"printf a\"\"\" &&&", "a\r\n\r\n"},
        {"executa \"sh -c \"\"printf e >&2\"\"\" &&&", "e\r\n"},
        {"executa \"sh -c \"\"printf a; printf e >&2\"\"\" &&&", "a\r\ne\r\n"},
        {"executa \"true\" &&&", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ScriptRun& run = start();
        ASSERT_EQ(run.run(c.script).outcome, Outcome::NormalEnd);
        ProcessLauncher& p = run.sys().programs;
        ASSERT_TRUE(eventually([&] { return p.hasEnded(p.childPid()); }));
        EXPECT_EQ(p.readChildOutput(), c.text);
        // A read takes what it returns.
        EXPECT_EQ(p.readChildOutput(), "") << "what was read is gone";
    }
}

TEST_F(ChildStreamsTest, LeConsoleReadsTheAnswerToALineSent) {
    // Answers the line it reads (without the CR of CR LF) on standard output, without a newline.
    writeFile("eco.sh", "#!/bin/sh\nread l\nprintf 'eco:%s' \"$(printf '%s' \"$l\" | tr -d '\\r')\"\n", true);
    ScriptRun& r = start();
    // LE CONSOLE runs before the child has answered.
    ASSERT_EQ(r.run("executa \"eco.sh\" &&&\nle console $antes\nenviacmd \"a\"").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.var("$antes"), "") << "nothing written yet: empty, and no wait";
    ProcessLauncher& p = r.sys().programs;
    ASSERT_TRUE(eventually([&] { return p.hasEnded(p.childPid()); }));
    // These reads run after the child has ended, so its whole answer is waiting.
    ASSERT_EQ(r.run("le console $r\nle console $depois").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.var("$r"), "eco:a\r\n\r\n") << "output, CR LF, no error text, CR LF";
    EXPECT_EQ(r.var("$depois"), "");
}

TEST_F(ChildStreamsTest, WritingToAnEndedChildIsHarmless) {
    ScriptRun& r = start();
    ASSERT_EQ(r.run("executa \"true\" &&&").outcome, Outcome::NormalEnd);
    ProcessLauncher& p = r.sys().programs;
    ASSERT_TRUE(eventually([&] { return p.hasEnded(p.childPid()); }));
    ScriptResult res = r.run("enviacmd \"ninguem\"\nenviacmd");
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_EQ(res.line, 2) << "only an unreadable value fails";
}

using Existeprog = TempFolderRun;

TEST_F(Existeprog, FindsAChildByNameIgnoringCaseAndExe) {
    // A copy of sleep under a new name makes the child findable by that name alone.
    std::filesystem::copy_file("/bin/sleep", path("oxsonda"));
    ScriptRun& r = start();
    ASSERT_EQ(r.run("executa \"oxsonda 30\" &&&").outcome, Outcome::NormalEnd);
    int pid = r.sys().programs.childPid();
    ASSERT_GT(pid, 0);
    // Blanks around the name are trimmed and a trailing ".exe" is dropped. A shorter name or a
    // cut-off ".ex" does not match.
    ASSERT_EQ(r.run("existeprog \"oxsonda\" a\nexisteprog \" OXSONDA.EXE \" b\nexisteprog \"oxsond\" c\n"
                    "existeprog \"oxsonda.ex\" d")
                  .outcome,
              Outcome::NormalEnd);
    EXPECT_EQ(r.var("a"), "1");
    EXPECT_EQ(r.var("b"), "1");
    EXPECT_EQ(r.var("c"), "0");
    EXPECT_EQ(r.var("d"), "0");
    // Once it has ended it is gone, even before anyone waited for it.
    kill(pid, SIGKILL);
    // The check waits until the killed process is no longer seen by name.
    ASSERT_TRUE(eventually([] { return !processRunning("oxsonda"); }));
    ASSERT_EQ(r.run("existeprog \"oxsonda.exe\" a").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.var("a"), "0");
    // EXISTEPROG with no target variable fails.
    EXPECT_EQ(r.run("existeprog \"x\"").outcome, Outcome::RunTimeError);
}

TEST_F(Existeprog, PortugueseLettersMatchInEitherCaseButNotWithoutTheirAccents) {
    // The script names the program in its own Windows-1252 bytes, in capitals or small letters.
    std::filesystem::copy_file("/bin/sleep", path("oxsond\xC3\xA7\xC3\xA3o"));  // "oxsondação" on the host
    ScriptRun& r = start();
    ASSERT_EQ(r.run("executa \"OXSOND\xC7\xC3O 30\" &&&").outcome, Outcome::NormalEnd);
    int pid = r.sys().programs.childPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(r.run("existeprog \"OXSOND\xC7\xC3O.EXE\" a\nexisteprog \"oxsond\xE7\xE3o\" b\nexisteprog \"oxsondacao\" c")
                  .outcome,
              Outcome::NormalEnd);
    kill(pid, SIGKILL);
    EXPECT_EQ(r.var("a"), "1");
    EXPECT_EQ(r.var("b"), "1");
    EXPECT_EQ(r.var("c"), "0") << "accents are part of the name";
}

using Cmd = TempFolderRun;

TEST_F(Cmd, RunsATextAsOneLine) {
    ScriptRun& r = start();
    // The doubled quotes give the line escreve "oi", the only thing spoken. The other two texts
    // run without failing and say nothing.
    ASSERT_EQ(r.run("cmd \"escreve \"\"oi\"\"\"\ncmd \"* nada\"\ncmd \"\"").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.spoken(), std::vector<std::string>{"oi"});
    // Each fails: "fim", an unknown command, text after the value, and no value.
    for (const char* script : {"cmd \"fim\"", "cmd \"desconhecido\"", "cmd \"escreve 1\" x", "cmd"}) {
        ScriptRun& f = start();
        EXPECT_EQ(f.run(script).outcome, Outcome::RunTimeError) << script;
    }
}

using Espera = TempFolderRun;

TEST_F(Espera, WaitsOnTheConsoleClock) {
    // With no display, a titled wait can never find its window.
    unsetenv("DISPLAY");
    struct Case {
        const char* script;
        int64_t ms;
        int64_t status;
    } cases[] = {
        {"espera 2", 2000, 0},
        {"espera ms 500", 500, 0},
        {"espera MS(250 * 2)", 500, 0},
        {"espera 70", 70000, 0},  // longer than one pause: whole, not wrapped
        {"espera ms 100000", 100000, 0},
        {"espera -3", 0, 0},
        {"espera 0 \"x\"", 0, 1},
        {"espera 3 \"bloco\"", 0, 1},  // no display: no title can ever appear
        {"espera 3 %", 0, 0},          // an unreadable title: nothing more happens
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ScriptRun& r = start();
        // The 7 shows that every case sets the status. Plain waits and the unreadable title give
        // 0, and a titled wait that ends unfound gives 1.
        r.interp().run.statusCode = 7;
        ASSERT_EQ(r.run(c.script).outcome, Outcome::NormalEnd);
        EXPECT_EQ(elapsed(), c.ms);
        EXPECT_EQ(r.interp().run.statusCode, c.status);
    }
    // Each fails: no time, "ms" with no number, and a title with no time.
    for (const char* script : {"espera", "espera ms", "espera \"x\""}) {
        ScriptRun& r = start();
        EXPECT_EQ(r.run(script).outcome, Outcome::RunTimeError) << script;
    }
}

TEST_F(Espera, KeysArriveWhileItWaits) {
    ScriptRun& r = start();
    r.setKeys("{wait 300}a");
    // The key comes at 300 ms, inside the 1 s wait, and stays queued afterwards.
    ASSERT_EQ(r.run("espera 1").outcome, Outcome::NormalEnd);
    EXPECT_TRUE(r.sys().console.keyWaiting());
    EXPECT_EQ(r.sys().console.nextKey(), 'a');
}

}  // namespace
}  // namespace oralix::testing

// The cmd program: how it takes lines apart (joining operators, redirections, quotes, variables,
// its own /c argument) and, run as the real executable, the chains, redirections, built-ins and
// batch files the sound-scheme script relies on.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "winshim/cmd_syntax.h"

namespace oralix {
namespace {

namespace fs = std::filesystem;

// A step written compactly: join, text, then redirections as "1>name", "2>>name", "2>&1", "0<name".
struct StepText {
    // How this step is joined to the one before it; the first step of a line has First.
    CmdJoin join;
    std::string text;
    // Written in the compact form that redirectText produces.
    std::vector<std::string> redirects;
};

// Turns a parsed redirection into the compact form the tables use: stream number, then operator,
// then target or duplicated stream. For example, a Duplicate of stream 2 onto 1 gives "2>&1".
std::string redirectText(const CmdRedirect& r) {
    std::string s = std::to_string(r.stream);
    switch (r.kind) {
        case CmdRedirect::Kind::Read: return s + "<" + r.target;
        case CmdRedirect::Kind::Write: return s + ">" + r.target;
        case CmdRedirect::Kind::Append: return s + ">>" + r.target;
        case CmdRedirect::Kind::Duplicate: return s + ">&" + std::to_string(r.duplicateOf);
    }
    // Reached only with a kind outside the four cases, and gives back the bare stream number.
    return s;
}

TEST(CmdSyntax, LinesSplitIntoJoinedCommandsWithRedirections) {
    using J = CmdJoin;
    struct Case {
        std::string line;
        std::vector<StepText> steps;
    };
    // A line shaped like the ones the sound-scheme script sends: a code page change, then a reg
    // add with a quoted path holding a blank, and output and errors sent to one file.
    const std::string timbrix =
        "chcp 1252 && reg add HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default\\open\\.Modified /ve /d "
        "\"C:\\som\\x y.wav\" /f >snresult 2>&1";
    // Command texts keep the blanks around what was taken out. "chcp 1252 " keeps its blank before
    // &&, and removing ">snresult" and "2>&1" leaves two trailing blanks. A bare ">" means stream
    // 1. A digit stuck to a word ("a1>f") stays in the text, while a lone "1" is the stream. "^"
    // makes the next character plain, a trailing single & is dropped, and blanks alone give no
    // steps.
    const Case cases[] = {
        {timbrix,
         {{J::First, "chcp 1252 ", {}},
          {J::IfSuccess,
           "reg add HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default\\open\\.Modified /ve /d \"C:\\som\\x y.wav\" /f  ",
           {"1>snresult", "2>&1"}}}},
        {"a & b || c | d", {{J::First, "a ", {}}, {J::Always, "b ", {}}, {J::IfFailure, "c ", {}}, {J::Pipe, "d", {}}}},
        {"echo \"x && y > z\" > \"out file.txt\"", {{J::First, "echo \"x && y > z\" ", {"1>out file.txt"}}}},
        {"prog 2>err.txt 1>>log.txt <in.txt", {{J::First, "prog   ", {"2>err.txt", "1>>log.txt", "0<in.txt"}}}},
        {"prog 2>&1 >f", {{J::First, "prog  ", {"2>&1", "1>f"}}}},
        {"echo a1>f", {{J::First, "echo a1", {"1>f"}}}},
        {"echo 1>f", {{J::First, "echo ", {"1>f"}}}},
        {"echo a ^& b ^> c", {{J::First, "echo a & b > c", {}}}},
        {">only.txt", {{J::First, "", {"1>only.txt"}}}},
        {"echo x &", {{J::First, "echo x ", {}}}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<CmdStep> steps;
        // Every case in the table must parse, so a false here stops this test before the step
        // counts are compared.
        ASSERT_TRUE(parseCmdLine(c.line, steps));
        ASSERT_EQ(steps.size(), c.steps.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].join, c.steps[i].join) << i;
            EXPECT_EQ(steps[i].command.text, c.steps[i].text) << i;
            std::vector<std::string> r;
            for (const auto& x : steps[i].command.redirects) r.push_back(redirectText(x));
            EXPECT_EQ(r, c.steps[i].redirects) << i;
        }
    }
    // A missing command on either side of an operator, or a redirection with no target, makes
    // parsing fail. A trailing single & is accepted above, but a trailing || is not.
    for (const char* bad : {"&& a", "a && && b", "a >", "a 2> ", "a ||", "| b"}) {
        std::vector<CmdStep> steps;
        EXPECT_FALSE(parseCmdLine(bad, steps)) << bad;
    }
}

// A backslash before a quote stays a plain backslash, "" gives an empty word, and quoted parts
// join with the letters around them into one word.
TEST(CmdSyntax, WordsFollowTheWindowsRules) {
    const std::map<std::string, std::vector<std::string>> cases = {
        {"reg add  HKCU\\A /ve /d \".None\" /f", {"reg", "add", "HKCU\\A", "/ve", "/d", ".None", "/f"}},
        {"x /d \"C:\\som\\\" y", {"x", "/d", "C:\\som\\", "y"}},  // backslashes are literal
        {"x /d \"\"", {"x", "/d", ""}},
        {"x a\"b c\"d", {"x", "ab cd"}},
        {"  ", {}},
    };
    for (const auto& [text, words] : cases) EXPECT_EQ(splitCmdWords(text), words) << text;
}

TEST(CmdSyntax, VariablesExpandOnLinesAndInBatchFiles) {
    // Only HOME is known; any other name gives nothing.
    auto lookup = [](std::string_view name) -> std::optional<std::string> {
        if (name == "HOME") return "C:\\casa";
        return std::nullopt;
    };
    const std::vector<std::string> args{"x.bat", "um", "dois"};
    struct Case {
        std::string in;
        bool batch;
        std::string out;
    };
    // On a command line an unknown %NAME% stays as written, but in a batch file it expands to
    // nothing ("%NADA%x" gives "x"). %n takes args[n], with %0 the batch name, and a missing %3
    // expands to nothing. %% gives one %, and %* joins the arguments after %0 with blanks.
    const Case cases[] = {
        {"echo %HOME%\\a", false, "echo C:\\casa\\a"},
        {"echo %NADA% 100%", false, "echo %NADA% 100%"},
        {"echo 50%HOME%", false, "echo 50C:\\casa"},
        {"echo %NADA%x%HOME%", true, "echo xC:\\casa"},
        {"echo %1-%2-%3 %0 100%%", true, "echo um-dois- x.bat 100%"},
        {"echo %*", true, "echo um dois"},
    };
    for (const auto& c : cases) EXPECT_EQ(expandCmdVariables(c.in, lookup, c.batch, args), c.out) << c.in;
}

TEST(CmdSyntax, InvocationTakesTheLineAfterSlashC) {
    // Tells parseCmdInvocation which quoted text names an existing program, and that decides
    // whether the outer quotes are kept.
    auto program = [](std::string_view name) { return name == "C:\\Program Files\\x.exe"; };
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> line;
    };
    // A single argument after /c is taken whole, and several arguments are joined with blanks. /C
    // is accepted as well, and switches before it are skipped. A wholly quoted line loses its
    // quotes unless the quoted text is a program, while /s always strips the outer pair. Without
    // /c there is no line.
    const Case cases[] = {
        {{"/c chcp 1252 && reg query HKCU\\A >snresult 2>&1"}, "chcp 1252 && reg query HKCU\\A >snresult 2>&1"},
        {{"/c", "chcp 1252 && reg add HKCU\\A /d \"a b\""}, "chcp 1252 && reg add HKCU\\A /d \"a b\""},
        {{"/C", "echo", "hi", "&&", "echo", "there"}, "echo hi && echo there"},
        {{"/q", "/d", "/c", "semsom.bat"}, "semsom.bat"},
        {{"/c", "\"echo a b\""}, "echo a b"},
        {{"/c", "\"C:\\Program Files\\x.exe\""}, "\"C:\\Program Files\\x.exe\""},
        {{"/s", "/c", "\"\"C:\\Program Files\\x.exe\" arg\""}, "\"C:\\Program Files\\x.exe\" arg"},
        {{}, std::nullopt},
        {{"echo", "hi"}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseCmdInvocation(c.args, program), c.line);
}

// ---- the real programs ------------------------------------------------------------------------

const std::string kOk = "A opera\xE7\xE3o foi conclu\xED" "da com \xEAxito.\r\n";
const std::string kCodePage = "P\xE1gina de c\xF3" "digo ativa: 1252\r\n";
const std::string kKey = "HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default\\open";

// Stays -1 when cmd did not end by exiting, so such a run never matches an expected exit code.
struct Outcome {
    int status = -1;
    std::string out, err;
};

class CmdProgram : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX in place, so the string's buffer becomes the name of the folder
    // it made; a null result ends the test.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "oralix-cmd-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Wraps a value in single quotes for /bin/sh and writes each quote inside it as '\'' (close,
    // escaped quote, reopen). Blanks, & and quotes therefore reach cmd unchanged; for example,
    // it's becomes 'it'\''s'.
    static std::string quoted(const std::string& s) {
        std::string out = "'";
        for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }
    // Runs cmd with these arguments in the test folder, with ORALIX_HOME there and a PATH that
    // does not hold the project's programs (cmd must find reg beside itself).
    Outcome cmd(const std::vector<std::string>& args) {
        // Sets ORALIX_HOME and PATH only for the cmd process, and runs the built cmd by its full
        // path from inside the test folder.
        std::string line = "cd " + quoted(dir_.string()) + " && ORALIX_HOME=" + quoted(dir_.string()) +
                           " PATH=/usr/bin:/bin " + quoted(std::string(ORALIX_BIN_DIR) + "/cmd");
        for (const auto& a : args) line += " " + quoted(a);
        // Output goes into files in the test folder and input comes from /dev/null, so a question
        // from a program gets end of input instead of waiting.
        line += " >stdout.txt 2>stderr.txt </dev/null";
        Outcome o;
        int rc = std::system(line.c_str());
        // A run ended by a signal maps to -1 instead of a made-up code.
        o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        o.out = slurp(dir_ / "stdout.txt");
        o.err = slurp(dir_ / "stderr.txt");
        return o;
    }
    Outcome cmdC(const std::string& line) { return cmd({"/c", line}); }
    static std::string slurp(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Writes in binary mode so CR LF and other bytes reach the file exactly as given.
    void put(const std::string& name, const std::string& bytes) { std::ofstream(dir_ / name, std::ios::binary) << bytes; }
    std::string file(const std::string& name) { return slurp(dir_ / name); }

    fs::path dir_;
};

TEST_F(CmdProgram, TheScriptsAssignAndQueryLines) {
    // The redirections belong only to the reg step after &&, so chcp's text still reaches standard
    // output.
    Outcome add = cmdC("chcp 1252 && reg add " + kKey + "\\.Modified /ve /d \"C:\\som\\meu som.wav\" /f >snresult 2>&1");
    EXPECT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(add.out, kCodePage);  // chcp's own output is not redirected
    EXPECT_EQ(file("snresult"), kOk);

    Outcome query = cmdC("chcp 1252 && reg query " + kKey + "\\.Modified >snresult 2>&1");
    EXPECT_EQ(query.status, 0);
    EXPECT_EQ(file("snresult"), "\r\n" + kKey + "\\.Modified\r\n    (Padr\xE3o)    REG_SZ    C:\\som\\meu som.wav\r\n\r\n");

    Outcome missing = cmdC("chcp 1252 && reg query " + kKey + "\\.Current >snresult 2>&1");
    // The failed query exits with 1, and its error text lands in snresult because of 2>&1.
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(file("snresult"),
              "ERRO: O sistema n\xE3o p\xF4" "de localizar a chave ou o valor do Registro especificado.\r\n");
    // The same line given as separate arguments.
    Outcome split = cmd({"/c", "chcp", "1252", "&&", "reg", "query", kKey + "\\.Modified", "/ve", ">snresult"});
    // Given as separate arguments, the words are joined with blanks, and ">snresult" then works as
    // a redirection again.
    EXPECT_EQ(split.status, 0);
    EXPECT_NE(file("snresult").find("meu som.wav"), std::string::npos);
}

TEST_F(CmdProgram, ChainsAndRedirections) {
    struct Case {
        std::string line;
        int status;
        std::string out;
        std::map<std::string, std::string> files;
    };
    const std::string notFound = "ERRO: O sistema n\xE3o p\xF4" "de localizar a chave ou o valor do Registro especificado.\r\n";
    // "|| echo nao" runs because the query failed, and the status is that of the last command run.
    // With "2>&1 >out.txt", stream 2 is tied to the output as it stood at that moment, so the
    // error reaches standard output and the file stays empty. "exit /b 4" ends the line before
    // "echo depois", rem ignores its redirection, and nul swallows output.
    const Case cases[] = {
        {"reg query HKCU\\Nada && echo sim || echo nao", 0, "nao\r\n", {}},
        {"echo um& echo dois", 0, "um\r\ndois\r\n", {}},
        {"echo a>f.txt& echo b >>f.txt", 0, "", {{"f.txt", "a\r\nb \r\n"}}},  // the blank before >> is echoed
        {"reg query HKCU\\Nada 2>err.txt", 1, "", {{"err.txt", notFound}}},
        {"reg query HKCU\\Nada >out.txt 2>&1", 1, "", {{"out.txt", notFound}}},
        {"reg query HKCU\\Nada 2>&1 >out.txt", 1, notFound, {{"out.txt", ""}}},
        {"echo \"a && b\" > \"com espaco.txt\"", 0, "", {{"com espaco.txt", "\"a && b\" \r\n"}}},
        {"echo.", 0, "\r\n", {}},
        {"echo", 0, "ECHO est\xE1 ativado.\r\n", {}},
        {"echo \xC3\xA1gua", 0, "\xE1gua\r\n", {}},  // UTF-8 and Windows-1252 alike
        {"echo \xE1gua", 0, "\xE1gua\r\n", {}},
        {"chcp", 0, kCodePage, {}},
        {"exit 3", 3, "", {}},
        {"exit /b 4 & echo depois", 4, "", {}},
        {"rem nada > naocria.txt", 0, "", {}},
        {"echo hi| cat", 0, "hi\r\n", {}},
        {"\"echo a b\"", 0, "a b\r\n", {}},
        {"echo x > nul", 0, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Outcome o = cmdC(c.line);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(o.out, c.out);
        for (const auto& [name, bytes] : c.files) EXPECT_EQ(file(name), bytes) << name;
    }
    // rem never opened its redirection target, so the file was not made.
    EXPECT_FALSE(fs::exists(dir_ / "naocria.txt"));
}

TEST_F(CmdProgram, AccentedNamesInEitherTextReachTheSameFiles) {
    // The folder exists only with this case; the lines below name it in lower and upper case.
    fs::create_directories(dir_ / "M\xC3\xBAsicas");
    for (const std::string& line : {std::string("cd m\xC3\xBASICAS && echo um> \xC3\xA1gua.txt"),  // UTF-8
                                    std::string("cd m\xDASICAS && echo dois>> \xC1GUA.txt")}) {  // Windows-1252
        SCOPED_TRACE(line);
        // Both lines find the folder and file without regard to case, one written in UTF-8 and one
        // in Windows-1252, so both echoes append to one file.
        Outcome o = cmdC(line);
        EXPECT_EQ(o.status, 0) << o.err;
    }
    EXPECT_EQ(file("M\xC3\xBAsicas/\xC3\xA1gua.txt"), "um\r\ndois\r\n");
}

TEST_F(CmdProgram, RefusalsAndUnknownCommands) {
    // Only code page 1252 is accepted; any other page fails with a message on standard error.
    Outcome page = cmdC("chcp 850");
    EXPECT_NE(page.status, 0);
    EXPECT_EQ(page.err, "P\xE1gina de c\xF3" "digo inv\xE1lida\r\n");
    // The unknown command fails, so && skips the echo and nothing reaches standard output.
    Outcome unknown = cmdC("naoexiste arg && echo nunca");
    EXPECT_NE(unknown.status, 0);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err,
              "'naoexiste' n\xE3o \xE9 reconhecido como um comando interno\r\nou externo, um programa oper\xE1vel ou "
              "um arquivo em lotes.\r\n");
    Outcome syntax = cmdC("echo a && && echo b");
    EXPECT_NE(syntax.status, 0);
    EXPECT_EQ(syntax.err, "A sintaxe do comando est\xE1 incorreta.\r\n");
    // A redirection into a folder that does not exist fails with status 1 before anything runs.
    Outcome noFolder = cmdC("echo a > semPasta\\f.txt");
    EXPECT_EQ(noFolder.status, 1);
    EXPECT_EQ(noFolder.err, "O sistema n\xE3o pode encontrar o caminho especificado.\r\n");
}

TEST_F(CmdProgram, TheScriptsBatchFileClearsEverySound) {
    // Sets a sound first, so the batch file has a value to clear.
    cmdC("reg add " + kKey + "\\.Current /ve /d \"C:\\som\\a.wav\" /f");
    put("semsom.bat",
        "@echo off\r\n"
        "rem limpa os sons > naocria.txt\r\n"
        "reg add " + kKey + "\\.Current /ve /f\r\n"
        "reg add  HKEY_CURRENT_USER\\AppEvents\\Schemes /ve /d \".None\" /f\r\n"
        "Exit\r\n"
        "echo nunca\r\n");
    // @echo off hides the commands, and the rem line makes no file. Each of the two reg adds
    // prints the success text once, and Exit ends the batch before "echo nunca", with status 0.
    Outcome o = cmdC("semsom.bat");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, kOk + kOk);
    EXPECT_FALSE(fs::exists(dir_ / "naocria.txt"));
    // One cmd line runs both queries, and the single & lets the second run whatever the first
    // returns.
    cmdC("reg query " + kKey + "\\.Current /ve >r1 & reg query HKCU\\AppEvents\\Schemes /ve >r2");
    // The default value of .Current is now empty but still present.
    EXPECT_EQ(file("r1"), "\r\n" + kKey + "\\.Current\r\n    (Padr\xE3o)    REG_SZ    \r\n\r\n");
    EXPECT_EQ(file("r2"), "\r\nHKEY_CURRENT_USER\\AppEvents\\Schemes\r\n    (Padr\xE3o)    REG_SZ    .None\r\n\r\n");
}

TEST_F(CmdProgram, BatchFilesEchoLabelsArgumentsAndExitCodes) {
    struct Case {
        const char* name;
        std::string text;
        std::string line;
        int status;
        std::string out;
    };
    // Lines ending in LF alone are read, and the batch goes on past an unknown command. The file
    // name matches without regard to case or extension ("eco" finds eco.bat). With echo on, each
    // line is shown after a blank line and the folder prompt, unless it starts with @. call
    // returns to the caller, but naming a batch file alone does not, and exit 7 also skips the &&
    // after the batch.
    const Case cases[] = {
        {"lf.bat", "@echo off\nset-nada-aqui-nao\necho %1 e %2\n@exit /b 5\necho nunca\n", "lf.BAT um dois", 5,
         "um e dois\r\n"},
        {"eco.bat", "echo on\n@echo visivel\n", "eco", 0,
         "\r\n" + dir_.string() + ">echo on\r\nvisivel\r\n"},
        {"salto.bat", "@echo off\r\ngoto :fim\r\necho pulado\r\n:fim\r\necho fim\r\n", "salto.bat", 0, "fim\r\n"},
        {"chama.bat", "@echo off\r\ncall sub.bat\r\necho de volta\r\nsub.bat\r\necho nunca\r\n", "chama.bat", 0,
         "sub\r\nde volta\r\nsub\r\n"},
        {"sai.bat", "@echo off\r\nexit 7\r\n", "sai.bat && echo nunca", 7, ""},
    };
    // The batch file that chama.bat reaches both through call and by naming it directly.
    put("sub.bat", "@echo sub\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.name, c.text);
        Outcome o = cmdC(c.line);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.out, c.out) << o.err;
    }
}

}  // namespace
}  // namespace oralix

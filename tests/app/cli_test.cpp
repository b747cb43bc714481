// The roteirix and timbrix executables run as a user runs them: options, script loading, what
// they print and their exit statuses.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/program_store.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "oralix-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string slurp(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Runs a program of build/bin with ORALIX_HOME in the test's folder.
    Outcome run(const std::string& program, const std::string& args) {
        std::string cmd = "cd '" + dir_.string() + "' && ORALIX_HOME='" + dir_.string() + "' '" + ORALIX_BIN_DIR + "/" +
                          program + "' " + args + " >out.txt 2>err.txt </dev/null";
        Outcome r;
        int rc = std::system(cmd.c_str());
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        r.out = slurp(dir_ / "out.txt");
        r.err = slurp(dir_ / "err.txt");
        return r;
    }

    fs::path dir_;
};

TEST_F(Cli, RunsAScriptAndPrintsWhatItWrites) {
    write("s.txt", "seja x (6*7)\r\nescreve \"resposta \" x\r\nescreve mudo \"fim\"\r\n");
    Outcome r = run("roteirix", "--headless s.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "resposta 42\r\nfim\r\n");
}

TEST_F(Cli, FailingLineSeventeenIsReportedWithExitStatusOne) {
    std::string script;
    for (int i = 0; i < 16; ++i) script += "escreve mudo \"linha\"\n";
    script += "desvia @nenhum\n";
    write("s.txt", script);
    Outcome r = run("roteirix", "--headless --keys '{Enter}' --speech-log fala.txt --screen-dump tela.txt s.txt");
    EXPECT_EQ(r.status, 1);
    // What a blind user hears, what a low-vision user reads, what a terminal user is told: the
    // same report, with the command and why it failed, and the prompt for Enter.
    const std::string cause = "O comando DESVIA falhou: rótulo não encontrado: @nenhum";
    EXPECT_EQ(slurp(dir_ / "fala.txt"),
              "speak: Erro de execução na linha \nspeak: 17\nspeak: " + cause + "\nspeak: Tecle Enter para continuar.\n");
    std::string screen = slurp(dir_ / "tela.txt");
    EXPECT_NE(screen.find("linha\nErro de execução na linha 17\n" + cause + "\nTecle Enter para continuar.\n"), std::string::npos)
        << screen;
    EXPECT_NE(r.out.find("Erro de execução na linha 17\r\n" + cause + "\r\nTecle Enter para continuar.\r\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, "roteirix: Erro de execução na linha 17\nroteirix: " + cause + "\n");
}

TEST_F(Cli, ErrorReportStillEndsWithStatusOneWhenNoKeyCanCome) {
    write("s.txt", "fim\n");
    Outcome r = run("roteirix", "--headless s.txt");
    EXPECT_EQ(r.status, 1);
}

TEST_F(Cli, ParamsSeesTheArgumentsAfterTheScript) {
    write("s.txt", "seja p params\nescreve mudo p\n");
    EXPECT_EQ(run("roteirix", "--headless s.txt um 'dois tres' --quatro").out, "3 um dois tres --quatro\r\n");
    EXPECT_EQ(run("roteirix", "--headless s.txt").out, "0\r\n");
}

TEST_F(Cli, Utf8ScriptsAreConvertedAndWindows1252ScriptsKept) {
    // The same script in both encodings writes the same UTF-8 text.
    write("utf8.txt", "escreve mudo \"Não é\"\n");
    write("ansi.txt", "escreve mudo \"N\xE3o \xE9\"\n");
    EXPECT_EQ(run("roteirix", "--headless utf8.txt").out, "Não é\r\n");
    EXPECT_EQ(run("roteirix", "--headless ansi.txt").out, "Não é\r\n");
}

TEST_F(Cli, ScriptsThatCannotBeRunWholeAreRefusedWithStatusTwo) {
    std::string big;
    for (int i = 0; i <= oralix::ProgramStore::kMaxLines; ++i) big += "escreve mudo \"x\"\n";
    write("big.txt", big);
    std::string full;
    for (int i = 0; i < oralix::ProgramStore::kMaxLines; ++i) full += "* comentario\n";
    write("full.txt", full + "escreve mudo \"ok\"");  // one line too many: the last has no line end
    write("s.txt", "escreve mudo \"ok\"\n");
    struct Case {
        std::string args;
    } cases[] = {{"--headless big.txt"}, {"--headless full.txt"}, {"--headless missing.txt"}, {"--headless"},
                 {"--bogus s.txt"},      {"--keys"},             {"--headless --keys '{Nope}' s.txt"}, {"--window s.txt"}};
    for (const auto& c : cases) {
        Outcome r = run("roteirix", c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args << ": nothing may run";
        EXPECT_FALSE(r.err.empty()) << c.args << ": the user is told why";
    }
}

TEST_F(Cli, ExactlyFiveThousandLinesRun) {
    std::string full;
    for (int i = 1; i < oralix::ProgramStore::kMaxLines; ++i) full += "*\n";
    write("full.txt", full + "escreve mudo \"ultima\"\n");
    Outcome r = run("roteirix", "--headless full.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "ultima\r\n");
}

TEST_F(Cli, TimbrixRefusesArguments) { EXPECT_EQ(run("timbrix", "extra").status, 2); }

TEST_F(Cli, ScreenDumpShowsTheScreenAtTheEnd) {
    std::string script;
    for (int i = 1; i <= 30; ++i) script += "escreve mudo \"linha " + std::to_string(i) + "\"\n";
    write("s.txt", script + "escreve mudo \"fim \xE9\" &\n");
    Outcome r = run("roteirix", "--headless --screen-dump tela.txt s.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string expected;
    for (int i = 7; i <= 30; ++i) expected += "linha " + std::to_string(i) + "\n";
    EXPECT_EQ(slurp(dir_ / "tela.txt"), expected + "fim é\n");
}

TEST_F(Cli, AudioFileIsAValidWave) {
    write("s.txt", "escreve \"oi\"\n");
    Outcome r = run("roteirix", "--headless --audio som.wav s.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string wav = slurp(dir_ / "som.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    // The data chunk holds every recorded byte.
    auto le32 = [&](size_t at) { return uint32_t(uint8_t(wav[at])) | uint32_t(uint8_t(wav[at + 1])) << 8 | uint32_t(uint8_t(wav[at + 2])) << 16 | uint32_t(uint8_t(wav[at + 3])) << 24; };
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(le32(40), wav.size() - 44);
}

// DIFONESn of the speed chooses the voice's database files (their names found without regard
// to case, like every name on drive C:).
TEST_F(Cli, TheSpeedsDatabaseNameChoosesTheVoicesFiles) {
    write("s.txt", "escreve mudo \"oi\"\n");
    write("Oralix.ini", "[TRADUTOR]\nVELOCIDADE=3\n[SINTETIZADOR]\nDIFONES3=difones2\n");
    Outcome r = run("roteirix", "--headless s.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "oi\r\n");

    write("Oralix.ini", "[TRADUTOR]\nVELOCIDADE=3\n[SINTETIZADOR]\nDIFONES3=NADA\n");
    r = run("roteirix", "--headless --keys '{Enter}' s.txt");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("Banco de dados de voz: NADA\r\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("oi"), std::string::npos) << "the script does not run";
}

}  // namespace

namespace {

// Text input and output commands as a user's script meets them: what reaches standard output,
// the speech log and the screen, and the exit status.
TEST_F(Cli, TextCommandsThroughTheExecutable) {
    struct Case {
        const char* script;
        const char* keys;
        int status;
        std::string out;     // standard output starts with this
        std::string speech;  // the speech log before the closing announcement or the error report
        int dumpRow;         // 0: the screen is not looked at
        std::string dumpLine;
    } cases[] = {
        {"seja x \"segredo\"\nescreve mudox\n", "", 0, "segredo\r\n", "", 0, ""},
        {"escreve \"a\" \"b\"\n", "", 0, "ab\r\n", "speak: ab\n", 0, ""},
        {"escreve\nescreve &\nescreve mudo \"z\"\n", "", 0, "\r\n\r\nz\r\n", "speak: \nspeak: \n", 3, "z"},
        {"escreve \"x\" %\nescreve mudo \"nunca\"\n", "{Enter}", 1, "x\r\n", "speak: x\n", 0, ""},
        {"falahora \"7:30\"\n", "{Enter}", 1, "", "", 0, ""},
        {"seja h \"07:30\"\nfalahora h\n", "", 0, "", "speak: sete horas trinta minutos\n", 0, ""},
        {"tela @ 5 , 3\nescreve mudo \"x\"\n", "", 0, "x\r\n", "", 3, "    x"},
        {"tela @5\n", "{Enter}", 1, "", "", 0, ""},
        {"tela normal\nescreve mudo \"ok\"\n", "", 0, "ok\r\n", "", 0, ""},
        {"le tecla k\nescreve mudo k\n", "{Ctrl+Right}", 0, "010#0#116\r\n", "char: 0\n", 0, ""},
        {"le mudo $opcao &\nescreve mudo $opcao\n", "{Enter}", 0, "#13\r\n", "", 0, ""},
        {"le senha s\nescreve mudo \"[\" s \"]\"\n", "abc{Enter}", 0, "\r\n[abc]\r\n", "", 0, ""},
        {"abre #1 \"t.txt\" &\nescreve #1 \"um\"\nfecha #1\nabre #1 \"t.txt\"\nle #1 v\nseja v \"x\"\nle #1 v\n"
         "checa s\nescreve mudo \"[\" v \"] \" s\n",
         "", 0, "[] 1\r\n", "", 0, ""},
    };
    for (const auto& c : cases) {
        write("s.txt", c.script);
        fs::remove(dir_ / "fala.txt");
        fs::remove(dir_ / "tela.txt");
        Outcome r = run("roteirix", std::string("--headless --audio none --keys '") + c.keys +
                                        "' --speech-log fala.txt --screen-dump tela.txt s.txt");
        EXPECT_EQ(r.status, c.status) << c.script << r.err;
        EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << c.script;
        // A normal end is announced; a failure is followed by its report.
        std::string speech = slurp(dir_ / "fala.txt");
        if (c.status == 0) {
            EXPECT_EQ(speech, c.speech + "speak: Fim do script\n") << c.script;
        } else {
            EXPECT_EQ(speech.substr(0, c.speech.size()), c.speech) << c.script;
        }
        if (c.dumpRow > 0) {
            std::istringstream dump(slurp(dir_ / "tela.txt"));
            std::string line;
            for (int i = 0; i < c.dumpRow; ++i) std::getline(dump, line);
            EXPECT_EQ(line, c.dumpLine) << c.script;
        }
    }
}

}  // namespace

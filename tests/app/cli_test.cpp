// The roteirix and timbrix executables run as a user runs them: options, script loading, what
// they print and their exit statuses.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/script_loader.h"
#include "engine/program_store.h"
#include "tests/support/free_tcp_port.h"
#include "tests/support/x_server.h"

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
    // Runs a program of build/bin with ORALIX_HOME in the test's folder (or `home`).
    Outcome run(const std::string& program, const std::string& args, const std::string& home = "") {
        std::string cmd = "cd '" + dir_.string() + "' && ORALIX_HOME='" + (home.empty() ? dir_.string() : home) + "' '" +
                          ORALIX_BIN_DIR + "/" + program + "' " + args + " >out.txt 2>err.txt </dev/null";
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
        // The password is drawn in its own background colour: the screen dump does not show it.
        {"le senha s\n", "abc{Enter}", 0, "\r\n", "", 1, ""},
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

namespace {

// The command line in Portuguese: the usage of each executable, and every refusal told on
// standard error with its cause before anything runs.
TEST_F(Cli, HelpShowsEveryOptionAndEndsNormally) {
    for (const char* program : {"roteirix", "timbrix"}) {
        for (const char* help : {"--help", "-h"}) {
            Outcome r = run(program, help);
            EXPECT_EQ(r.status, 0) << program << " " << help;
            EXPECT_EQ(r.err, "") << program;
            EXPECT_EQ(r.out.rfind(std::string("Uso: ") + program + " [OPÇÕES]", 0), 0u) << r.out;
            for (const char* option : {"--window", "--terminal", "--headless", "--keys TEXTO", "--keys-file ARQUIVO",
                                       "--audio ARQUIVO.wav", "--audio none", "--speech-log ARQUIVO",
                                       "--screen-dump ARQUIVO", "--help", "Estado de saída: 0"})
                EXPECT_NE(r.out.find(option), std::string::npos) << program << " lacks " << option;
        }
    }
    EXPECT_NE(run("roteirix", "--help").out.find("ARQUIVO [ARGUMENTOS...]"), std::string::npos);
}

TEST_F(Cli, CommandLineAndLoadingErrorsAreToldInPortuguese) {
    write("s.txt", "escreve mudo \"rodou\"\n");
    write("longa.txt", "escreve mudo \"x\"\n* " + std::string(oralix::kMaxScriptLineBytes - 1, 'x') + "\n");
    fs::create_directory(dir_ / "pasta");
    struct Case {
        const char* program;
        std::string args;
        std::string told;  // standard error holds this
    } cases[] = {
        {"roteirix", "--bogus s.txt", "roteirix: opção desconhecida: --bogus\nUse roteirix --help para ver as opções.\n"},
        {"roteirix", "--headless --keys", "roteirix: a opção --keys precisa de um valor\n"},
        {"timbrix", "--speech-log", "timbrix: a opção --speech-log precisa de um valor\n"},
        {"roteirix", "--headless", "roteirix: falta o arquivo do script\n"},
        {"timbrix", "--headless extra", "timbrix: argumento inesperado: extra\n"},
        {"roteirix", "--keys a --keys-file k.txt s.txt", "--keys e --keys-file não podem ser usadas juntas"},
        {"roteirix", "--headless --keys '{Nope}' s.txt", "roteirix: tecla desconhecida no roteiro de teclas: {Nope}\n"},
        {"roteirix", "--headless --keys '{wait x}' s.txt", "espera inválida no roteiro de teclas: {wait x}"},
        {"roteirix", "--headless --keys '{Enter' s.txt", "chave \"{\" sem \"}\" no roteiro de teclas"},
        {"roteirix", "--headless --keys-file nada.txt s.txt",
         "roteirix: não foi possível ler as teclas de nada.txt (--keys-file): não existe\n"},
        {"roteirix", "--terminal --keys a s.txt", "--keys e --keys-file são só para o console sem tela"},
        {"roteirix", "--headless nada.txt", "roteirix: não foi possível ler o script nada.txt: não existe\n"},
        {"roteirix", "--headless pasta", "roteirix: não foi possível ler o script pasta: é uma pasta\n"},
        {"roteirix", "--headless longa.txt", "roteirix: a linha 2 do script longa.txt tem 4097 caracteres; um script pode "
                                             "ter até 5000 linhas de até 4096 caracteres, e até 20490003 bytes\n"},
        {"roteirix", "--headless --screen-dump sem/tela.txt s.txt",
         "roteirix: não é possível gravar sem/tela.txt (--screen-dump): não existe\n"},
        {"timbrix", "--headless --screen-dump pasta", "timbrix: não é possível gravar pasta (--screen-dump): é uma pasta\n"},
        {"roteirix", "--headless --speech-log sem/fala.txt s.txt", "não é possível gravar sem/fala.txt (--speech-log): não existe"},
        {"roteirix", "--headless --audio sem/som.wav s.txt", "não é possível gravar sem/som.wav (--audio): não existe"},
        {"roteirix", "--headless --screen-dump s.txt/tela.txt s.txt", "(--screen-dump): uma parte do caminho não é uma pasta"},
    };
    for (const auto& c : cases) {
        Outcome r = run(c.program, c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args << ": nothing runs";
        EXPECT_NE(r.err.find(c.told), std::string::npos) << c.args << "\n" << r.err;
    }
    EXPECT_FALSE(fs::exists(dir_ / "sem")) << "no folder is made for an output";
}

TEST_F(Cli, ScriptWithAByteOrderMarkRuns) {
    // Notepad's UTF-8 starts with a byte-order mark; with or without other non-ASCII text.
    for (std::string word : {"Olá", "Ola"}) {
        write("bom.txt", "\xEF\xBB\xBF" "escreve mudo \"" + word + "\"\r\nescreve mudo \"fim\"\r\n");
        Outcome r = run("roteirix", "--headless bom.txt");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, word + "\r\nfim\r\n");
    }
}

TEST_F(Cli, NestedBlocksRunAsWrittenThroughTheExecutable) {
    // Two ENQUANTO loops, one inside the other, and a SE in the SENÃO part of a SE: each end
    // line closes its own block.
    write("ninho.txt",
          "seja i 0\n"
          "enquanto i < 2\n"
          "    soma i 1\n"
          "    seja j 0\n"
          "    enquanto j < 2\n"
          "        soma j 1\n"
          "        escreve mudo i \".\" j\n"
          "    fim enquanto\n"
          "fim enquanto\n"
          "se i = 0\n"
          "    escreve mudo \"nunca\"\n"
          "sen\xC3\xA3o\n"
          "    se i = 2\n"
          "        escreve mudo \"dois\"\n"
          "    fim se\n"
          "    escreve mudo \"depois\"\n"
          "fim se\n");
    Outcome r = run("roteirix", "--headless --audio none ninho.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1.1\r\n1.2\r\n2.1\r\n2.2\r\ndois\r\ndepois\r\n");
}

TEST_F(Cli, ScriptsLargerThanAnyRunnableScriptAreRefusedUnread) {
    // A regular file is judged by its size (this one is sparse: nothing is written to it), a
    // device by what it gives: /dev/zero would otherwise be read without end.
    std::string huge = write("grande.txt", "");
    fs::resize_file(huge, oralix::kMaxScriptBytes + 1);
    for (const char* script : {"grande.txt", "/dev/zero"}) {
        Outcome r = run("roteirix", std::string("--headless ") + script);
        EXPECT_EQ(r.status, 2) << script;
        EXPECT_EQ(r.out, "") << script;
        EXPECT_NE(r.err.find(std::string("não foi possível ler o script ") + script + ": é grande demais; um script pode ter até 5000 linhas"),
                  std::string::npos)
            << r.err;
    }
    fs::resize_file(huge, oralix::kMaxScriptBytes);
    EXPECT_NE(run("roteirix", "--headless grande.txt").err.find("a linha 1 do script grande.txt tem 20490003 caracteres"),
              std::string::npos)
        << "read when it fits";
}

TEST_F(Cli, ASettingsFolderThatIsAFileIsToldWithItsPath) {
    std::string file = write("casa", "não sou uma pasta");
    write("s.txt", "escreve mudo \"rodou\"\n");
    for (std::string program : {"roteirix", "timbrix"}) {
        Outcome r = run(program, program == "roteirix" ? "--headless --keys '{Enter}' s.txt" : "--headless --keys '{Enter}'", file);
        EXPECT_EQ(r.status, 2) << program;
        EXPECT_EQ(r.out, "") << program;
        EXPECT_EQ(r.err, program + ": a pasta de configuração do usuário " + file + " (ORALIX_HOME) não é uma pasta\n");
    }
    // A folder below a file cannot be made either.
    Outcome r = run("roteirix", "--headless s.txt", file + "/dentro");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "roteirix: não é possível criar a pasta " + file + "/dentro/drive_c (o disco C: do usuário, em ORALIX_HOME): "
                     "uma parte do caminho não é uma pasta\n");
}

TEST_F(Cli, KeyScriptRunningOutIsToldOnStandardError) {
    const std::string told = "roteirix: o programa esperava uma tecla e as teclas do modo sem tela (--keys, --keys-file) acabaram\n";
    write("s.txt", "le tecla k\nescreve mudo \"tecla \" k\nle tecla k\nescreve mudo \"nunca\"\n");
    Outcome r = run("roteirix", "--headless --keys 'a' s.txt");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "tecla 000#97\r\n");
    EXPECT_EQ(r.err, told);
    r = run("roteirix", "--headless --keys 'ab' s.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "") << "keys enough: nothing to tell";
    // The wait for Enter after a run-time error counts too; the status stays the error's.
    write("s.txt", "fim\n");
    r = run("roteirix", "--headless s.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
}

// DISPLAY as a test wants it for the programs it starts, restored at the end of the test.
class CliDisplay {
public:
    explicit CliDisplay(const std::string& display) {
        if (const char* d = std::getenv("DISPLAY")) saved_ = d;
        if (display.empty()) unsetenv("DISPLAY");
        else setenv("DISPLAY", display.c_str(), 1);
    }
    ~CliDisplay() {
        if (saved_) setenv("DISPLAY", saved_->c_str(), 1);
        else unsetenv("DISPLAY");
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(Cli, WhatTheDesktopLacksIsToldOnceWithTheProgramsName) {
    CliDisplay none("");
    write("s.txt", "digita \"a\" &\nclica 1 1\nescreve mudo \"fim\"\n");
    Outcome r = run("roteirix", "--headless s.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "fim\r\n");
    EXPECT_EQ(r.err, "roteirix: sem tela gráfica (DISPLAY)\n");
}

// A run without a screen takes a braille display only where BRLAPI_HOST names one; one that
// cannot be reached there is told once, and the run goes on as without braille.
TEST_F(Cli, ABrailleDaemonNamedButUnreachableIsToldOnce) {
    write("s.txt", "escreve mudo \"um\"\nle tecla k\nescreve mudo k\n");
    std::string host = "127.0.0.1:" + std::to_string(oralix::testing::freeTcpPort() - 4101);  // nobody listens there
    setenv("BRLAPI_HOST", host.c_str(), 1);
    Outcome r = run("roteirix", "--headless --keys a s.txt");
    unsetenv("BRLAPI_HOST");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "um\r\n000#97\r\n");
    const std::string told = "roteirix: braille desligado: o brltty não atende (";
    EXPECT_EQ(r.err.rfind(told, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("braille", told.size()), std::string::npos) << "told once: " << r.err;
    // Unnamed, a run without a screen leaves braille alone: nothing to tell.
    r = run("roteirix", "--headless --keys a s.txt");
    EXPECT_EQ(r.err, "");
}

// A headless run on a desktop uses the desktop's clipboard, which another client (xclip) shares.
TEST_F(Cli, TransfereUsesTheDesktopsClipboardInAHeadlessRun) {
    oralix::testing::PrivateXServer x;
    ASSERT_FALSE(x.display().empty());
    CliDisplay desktop(x.display());
    auto xclipOut = [] {
        std::string out;
        if (FILE* pipe = popen("timeout 10 xclip -selection clipboard -o 2>/dev/null", "r")) {
            char buffer[4096];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
            pclose(pipe);
        }
        return out;
    };
    const std::string theirs = "olá € de outro programa";
    FILE* in = popen("xclip -selection clipboard -i >/dev/null 2>&1", "w");
    ASSERT_NE(in, nullptr);
    fputs(theirs.c_str(), in);
    pclose(in);
    // xclip takes the clipboard from the background, a moment after its first process ends.
    for (int i = 0; i < 200 && xclipOut() != theirs; ++i) usleep(10000);
    ASSERT_EQ(xclipOut(), theirs);

    write("s.txt", "transfere para v\nescreve mudo v\nseja $t \"nosso\"\ntransfere de $t\n");
    Outcome r = run("roteirix", "--headless s.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, theirs + "\r\n");
    EXPECT_EQ(r.err, "");
    // The program took the clipboard from xclip, and its text went with it when it ended.
    EXPECT_EQ(xclipOut(), "");
}

// What a screen reader reads of standard output in headless mode: a menu's rows one per line
// without their padding, and nothing again when the highlight moves; plain text as written.
TEST_F(Cli, HeadlessOutputShowsAMenuOneRowPerLine) {
    write("m.txt", "escreve \"Escolha: \" &\n"
                   "menu cria 10 3 60 7\n"
                   "menu adiciona \"um\"\nmenu adiciona \"dois\"\nmenu adiciona \"três\"\n"
                   "menu executa n l t\n"
                   "menu termina\n"
                   "tela @ 1 , 10\n"
                   "escreve mudo \"item \" n\n"
                   "tela @ 5 , 12\n"
                   "le x\n"
                   "escreve mudo \"a   b  \"\n");
    Outcome r = run("roteirix", "--headless --keys '{Down}{Down}{Up}{Enter}Ana{Enter}' --screen-dump tela.txt m.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Escolha:\r\num\r\ndois\r\ntrês\r\nitem 2\r\nAna\r\na   b  \r\n");
    std::istringstream dump(slurp(dir_ / "tela.txt"));
    std::string row;
    for (int i = 0; i < 10; ++i) std::getline(dump, row);
    EXPECT_EQ(row, "item 2");
}

TEST_F(Cli, TimbrixMenuInHeadlessOutputHasNoPaddedRows) {
    Outcome r = run("timbrix", "--headless --keys '{Down}{Down}{Esc}'");
    EXPECT_NE(r.status, 2) << r.err;
    std::istringstream out(r.out);
    std::string line;
    int lines = 0;
    while (std::getline(out, line)) {
        ++lines;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        EXPECT_TRUE(line.empty() || line.back() != ' ') << "padded: [" << line << "]";
        EXPECT_LE(line.size(), 100u) << line;
    }
    EXPECT_GT(lines, 3) << r.out;
}

}  // namespace

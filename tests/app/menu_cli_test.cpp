// A menu run by the roteirix executable with a key script: each item is spoken as the arrows make
// it current, and Enter hands the item back to the script.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class MenuCli : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "oralix-menu-cli-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of tmpl's own buffer, so tmpl names the created folder
        // afterwards; a null result means no folder, and the assert ends SetUp there.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Reads a file from the test folder whole and in binary, so UTF-8 text such as "três" compares
    // byte for byte; a missing file gives an empty string.
    std::string slurp(const std::string& name) {
        std::ifstream f(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Runs roteirix in the test's folder (ORALIX_HOME there too); returns the exit status.
    int roteirix(const std::string& args) {
        // The cd puts out.txt, err.txt and any relative file named in args inside dir_, and stdin
        // from /dev/null keeps the program from waiting on a terminal.
        std::string cmd = "cd '" + dir_.string() + "' && ORALIX_HOME='" + dir_.string() + "' '" + ORALIX_BIN_DIR +
                          "/roteirix' " + args + " >out.txt 2>err.txt </dev/null";
        int rc = std::system(cmd.c_str());
        // A run ended by a signal gives -1 rather than an exit status.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }

    fs::path dir_;
};

TEST_F(MenuCli, ArrowsSpeakEachItemAndEnterReturnsIt) {
    std::ofstream(dir_ / "menu.ros", std::ios::binary) << "menu cria 1 1 20 5\n"
                                                          "menu adiciona \"um\"\n"
                                                          "menu adiciona \"dois\"\n"
                                                          "menu adiciona \"três\"\n"
                                                          "menu adiciona \"quatro\"\n"
                                                          "menu adiciona \"cinco\"\n"
                                                          "menu executa n l t\n"
                                                          "menu termina\n"
                                                          "escreve mudo \"item \" n \" tecla \" l \" \" t\n"
                                                          "termina mudo\n";
    // From "um", three Downs speak dois, três and quatro, and Up goes back to três, the third
    // item, so Enter returns n as 3 and the key as #13.
    int status = roteirix("--headless --keys '{Down}{Down}{Down}{Up}{Enter}' --speech-log fala.txt --screen-dump tela.txt menu.ros");
    EXPECT_EQ(status, 0) << slurp("err.txt");
    EXPECT_EQ(slurp("fala.txt"), "speak: um\nspeak: dois\nspeak: três\nspeak: quatro\nspeak: três\n");
    // The dump holds the written line and then 24 empty rows, so the box created at 1 1 20 5 is no
    // longer on screen.
    EXPECT_EQ(slurp("tela.txt"), "item 3 tecla #13 três\n" + std::string(24, '\n')) << "the box was erased";
}

}  // namespace

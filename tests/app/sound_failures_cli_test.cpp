// Runs of roteirix with part of the installation's sounds gone: a missing letters folder is
// told once (standard error, speech log, and aloud by the voice) and the script runs to its end;
// a voice that cannot start ends the program with its report and a status of its own.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/wave_file.h"
#include "platform/environment.h"

namespace {

namespace fs = std::filesystem;

std::string soundFailureSlurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class SoundFailuresCli : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "oralix-sounds-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::ofstream(dir_ / "s.txt", std::ios::binary) << "escreve \"Bom dia A 1 !\"\r\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // An installation data folder holding only the named folders of oxhome/som (links to the
    // real ones).
    void installOnly(std::initializer_list<const char*> folders) {
        fs::path som = dir_ / "data" / "oxhome" / "som";
        fs::create_directories(som);
        for (const char* f : folders) fs::create_directory_symlink(fs::path(oralix::readEnvironment().dataFolder) / "oxhome" / "som" / f, som / f);
    }
    struct Run {
        int status = -1;
        std::string out, err, log;
        size_t samples = 0;
    };
    Run run(const std::string& args) {
        std::string cmd = "cd '" + dir_.string() + "' && ORALIX_HOME='" + (dir_ / "home").string() + "' ORALIX_DATA='" +
                          (dir_ / "data").string() + "' '" + ORALIX_BIN_DIR + "/roteirix' --headless --audio som.wav --speech-log fala.txt " +
                          args + " s.txt >out.txt 2>err.txt </dev/null";
        fs::create_directories(dir_ / "home");
        int rc = std::system(cmd.c_str());
        Run r;
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        r.out = soundFailureSlurp(dir_ / "out.txt");
        r.err = soundFailureSlurp(dir_ / "err.txt");
        r.log = soundFailureSlurp(dir_ / "fala.txt");
        oralix::WaveView wave;
        std::string reason;
        if (oralix::parseWave(soundFailureSlurp(dir_ / "som.wav"), wave, reason)) r.samples = wave.samples.size();
        return r;
    }

    fs::path dir_;
};

TEST_F(SoundFailuresCli, WithoutTheLettersFolderTheScriptRunsAndTheUserIsTold) {
    installOnly({"difones"});
    Run r = run("");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Bom dia A 1 !\r\n");
    // One line on standard error and one in the log, not one per character.
    EXPECT_EQ(occurrences(r.err, "\n"), 1u) << r.err;
    EXPECT_EQ(r.err.rfind("roteirix: a pasta de letras ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("/drive_c/oxhome/som/letras não existe\n"), std::string::npos) << r.err;
    std::string logged = "error: " + r.err.substr(std::string("roteirix: ").size());
    EXPECT_EQ(r.log, logged + "speak: Pasta de letras não encontrada\nspeak: Bom dia A 1 !\nspeak: Fim do script\n");
    EXPECT_GT(r.samples, 11025u) << "the voice still speaks the words";
}

// The report names the cause and the path, so that the user can mend the installation.
TEST_F(SoundFailuresCli, AVoiceThatCannotStartEndsWithItsOwnStatus) {
    installOnly({"letras"});
    const std::string cause = "pasta de difones não encontrada: " + (dir_ / "home/drive_c/oxhome/som/difones").string();
    const std::string report = "a voz não pôde iniciar: erro 1, banco de dados de voz DIFONES2; " + cause;
    for (std::string keys : {"", "--keys '{Enter}'"}) {
        Run r = run(keys);
        EXPECT_EQ(r.status, 4) << keys;
        EXPECT_EQ(r.out.rfind("Erro de inicialização: 1\r\nBanco de dados de voz: DIFONES2\r\n" + cause + "\r\n", 0), 0u)
            << r.out;
        EXPECT_EQ(r.out.find("Bom dia"), std::string::npos) << "the script never runs";
        std::string ranOut = keys.empty() ? "roteirix: o programa esperava uma tecla e as teclas do modo sem tela (--keys, --keys-file) acabaram\n" : "";
        EXPECT_EQ(r.err, "roteirix: " + report + "\n" + ranOut);
        EXPECT_EQ(r.log, "error: " + report + "\nspeak: Erro de inicialização: 1\nspeak: Banco de dados de voz: DIFONES2\nspeak: " +
                             cause + "\n");
        EXPECT_GT(r.samples, 11025u) << "the report is spelled from the letters";
        fs::remove(dir_ / "fala.txt");
    }
}

}  // namespace

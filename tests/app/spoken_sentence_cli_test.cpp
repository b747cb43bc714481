// The roteirix executable speaking one sentence into a recording: every piece of the sentence is
// heard in order from its recording, and a key press cuts the recording short right after the
// piece it interrupted.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/wave_file.h"
#include "platform/environment.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The samples of a WAV file: the content of its data chunk.
std::string waveData(const std::string& wav) {
    oralix::WaveView w;
    std::string reason;
    return oralix::parseWave(wav, w, reason) ? std::string(w.samples) : "";
}

constexpr size_t kBlock = 8192;
const char kSentence[] = "Hoje \xE9 dia 16 de 2026, 007 e 12-34.";

class SpokenSentence : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "oralix-sentence-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // The script is written in Windows-1252.
        std::ofstream(dir_ / "frase.txt", std::ios::binary) << "escreve \"" << kSentence << "\"\r\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs roteirix on the script with its sound recorded; returns the recorded samples.
    std::string record(const std::string& extraArgs, const std::string& ini = "") {
        fs::remove(dir_ / "som.wav");
        std::ofstream(dir_ / "Oralix.ini", std::ios::binary) << ini;
        std::string cmd = "cd '" + dir_.string() + "' && ORALIX_HOME='" + dir_.string() + "' '" + ORALIX_BIN_DIR +
                          "/roteirix' --headless --audio som.wav --speech-log fala.txt " + extraArgs +
                          " frase.txt >out.txt 2>err.txt </dev/null";
        int rc = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << slurp(dir_ / "err.txt");
        std::string wav = slurp(dir_ / "som.wav");
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        return waveData(wav);
    }

    fs::path dir_;
};

struct Piece {
    std::string what;
    std::string samples;  // recordings joined into one wave are searched for as one run
};

std::string letterFile(const std::string& name) {
    return slurp(oralix::readEnvironment().dataFolder + "/oxhome/som/letras/" + name + ".wav");
}

// Recorded words of a number are joined into one wave, with nothing between them (not the pad
// byte that follows a data chunk of odd length). The queue sets the last sample of a sound to
// silence, so that one is left out of what is searched for.
std::string joinedWords(std::initializer_list<const char*> names) {
    std::string s;
    for (const char* n : names) s += waveData(letterFile(n));
    return s.substr(0, s.size() - 1);
}
std::string characterSound(const char* name) {
    std::string data = waveData(letterFile(name));
    return data.substr(0, data.size() - 1);
}

std::vector<Piece> sentencePieces() {
    return {
        {"16", joinedWords({"_dezesse"})},
        {"2026", joinedWords({"_dois", "_mil", "_e", "_vinte", "_e", "_seis"})},
        {",", characterSound("_44")},
        {"first 0", characterSound("_zero")},
        {"second 0", characterSound("_zero")},
        {"7", joinedWords({"_sete"})},
        {"1", characterSound("_49")},
        {"2", characterSound("_50")},
        {"-", characterSound("_45")},
        {"3", characterSound("_51")},
        {"4", characterSound("_52")},
        {".", characterSound("_46")},
    };
}

TEST_F(SpokenSentence, EveryPieceIsHeardInOrder) {
    std::string audio = record("");
    std::vector<Piece> pieces = sentencePieces();
    size_t from = 0;
    for (const Piece& p : pieces) {
        ASSERT_GT(p.samples.size(), 256u) << p.what;
        size_t at = audio.find(p.samples, from);
        ASSERT_NE(at, std::string::npos) << p.what << " is not heard after byte " << from;
        from = at + p.samples.size();
    }
    // The words before 16 come from the voice: there is sound before the first recording.
    EXPECT_GT(audio.find(pieces[0].samples), 1000u);
    // The call is logged once, in UTF-8, before the end of the script is announced.
    std::string log = slurp(dir_ / "fala.txt");
    EXPECT_EQ(log.substr(0, log.find('\n') + 1), "speak: Hoje é dia 16 de 2026, 007 e 12-34.\n") << log;
}

TEST_F(SpokenSentence, AKeyCutsTheRecordingShortAtThePieceItInterrupted) {
    std::string whole = record("");
    std::vector<Piece> pieces = sentencePieces();
    size_t comma = whole.find(pieces[2].samples);
    ASSERT_NE(comma, std::string::npos);
    size_t commaEnd = comma + pieces[2].samples.size() + 1;

    // The pause after the comma is made long (30 s) and the key arrives 3 s into the run, so it
    // lands in that pause whatever the machine's speed: everything before it has been recorded
    // and nothing after it may be.
    std::string cut = record("--keys '{wait 3000}x'", "[SINTETIZADOR]\r\nPAUSAVIRG3=30000\r\n");
    ASSERT_GE(cut.size(), commaEnd) << "the comma was heard whole";
    EXPECT_LT(cut.size() - commaEnd, kBlock) << "recording stops within one block after the key";
    // Nothing was playing when the key came, so nothing at all follows the comma.
    EXPECT_EQ(cut.size(), commaEnd);
    EXPECT_EQ(cut, whole.substr(0, cut.size())) << "the same sound up to the key";
    EXPECT_EQ(cut.find(pieces[3].samples), std::string::npos) << "no zero after the key";
    size_t after = 0;
    for (size_t i = 3; i < pieces.size(); ++i) after += pieces[i].samples.size();
    EXPECT_GE(whole.size() - cut.size(), after) << "none of the pieces after the comma is heard";
}

}  // namespace

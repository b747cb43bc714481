// roteirix with SAPI=S and TIPOSAPI=5: what a script says is spoken by espeak-ng into the
// --audio recording (16-bit, 22,050 samples a second, recorded as it would be heard), and a key
// cuts the recording within one block.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/wave_file.h"
#include "speech/wave_queue.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

using oralix::testing::TempHome;

class EspeakCli : public ::testing::Test {
protected:
    void SetUp() override { TempHome::write(dir_ / "Oralix.ini", "[TRADUTOR]\r\nSAPI=S\r\n[SERVFALA]\r\nTIPOSAPI=5\r\n"); }

    // Runs roteirix on the script; the recording's layout and samples.
    oralix::WaveLayout record(const std::string& script, const std::string& extraArgs, std::string& samples) {
        TempHome::write(dir_ / "fala.txt", script);
        std::string cmd = "cd '" + dir_.string() + "' && ORALIX_HOME='" + dir_.string() + "' '" + ORALIX_BIN_DIR +
                          "/roteirix' --headless --audio som.wav " + extraArgs + " fala.txt >out.txt 2>err.txt </dev/null";
        int rc = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << TempHome::read(dir_ / "err.txt");
        EXPECT_EQ(TempHome::read(dir_ / "err.txt"), "") << "nothing failed";
        oralix::WaveView w;
        std::string reason, wav = TempHome::read(dir_ / "som.wav");
        EXPECT_TRUE(oralix::parseWave(wav, w, reason)) << reason;
        samples = std::string(w.samples);
        return w.layout;
    }

    TempHome home_;
    const fs::path& dir_ = home_.dir();
};

double rms16(const std::string& s) {
    double sum = 0;
    size_t n = s.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        auto v = static_cast<int16_t>(static_cast<uint8_t>(s[2 * i]) | static_cast<uint8_t>(s[2 * i + 1]) << 8);
        sum += double(v) * v;
    }
    return n ? std::sqrt(sum / n) : 0;
}

TEST_F(EspeakCli, ASentenceIsRecordedAsEspeakSpeech) {
    std::string samples;
    oralix::WaveLayout f = record("escreve \"Bom dia a todos.\"\r\n", "", samples);
    EXPECT_EQ(f.rate, 22050);
    EXPECT_EQ(f.bits, 16);
    EXPECT_EQ(f.channels, 1);
    // Four words, then "Fim do script": a second or two of speech, not silence.
    double seconds = samples.size() / 2 / 22050.0;
    EXPECT_GT(seconds, 0.8);
    EXPECT_LT(seconds, 6.0);
    EXPECT_GT(rms16(samples), 300.0) << "speech, not silence";
}

TEST_F(EspeakCli, AKeyCutsTheRecordingWithinOneBlock) {
    // Ten sentences: about a minute of speech, recorded as it would be heard.
    std::string text;
    for (int i = 0; i < 10; ++i) text += "Esta frase tem muitas palavras e continua por um bom tempo antes de chegar ao seu fim. ";
    std::string samples;
    record("escreve \"" + text + "\"\r\n", "--keys '{wait 500}x'", samples);
    // The speech starts after the program has (at the earliest the moment it starts, which is
    // when the key's 500 ms begin): what is recorded beyond 500 ms came after the key. At most
    // one block of the queue may follow it, and 100 ms for the polling and a busy machine.
    double seconds = samples.size() / 2 / 22050.0;
    const double block = oralix::WaveQueue::kBlockSize / 2 / 22050.0;
    EXPECT_GT(seconds, 0.0) << "speech was heard before the key";
    EXPECT_LT(seconds, 0.5 + block + 0.1) << "recorded after the key: at most " << seconds - 0.5 << " s";
}

}  // namespace

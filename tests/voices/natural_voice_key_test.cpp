// The natural voice over the wave player: a key silences it within one block. The server speaks
// a long text with the shipped voice into a wave queue whose device plays the blocks in real time
// by a test clock (the clock moves only while the queue waits for room); a key arrives at a
// chosen moment of that clock. After the key no block reaches the device, the device is reset
// within one block of the key, and the server says at once that it is no longer speaking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_output.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "speech/failure_report.h"
#include "speech/speech_log.h"
#include "speech/wave_queue.h"
#include "tests/support/temp_home.h"
#include "voices/natural_voice.h"

namespace {

namespace fs = std::filesystem;

using oralix::testing::TempHome;

const fs::path kNvkData = fs::path(ORALIX_TEST_SOURCE_DIR) / ".." / "data" / "oxhome" / "aureatts";

// One key, waiting from a moment of the test clock on; waiting moves the clock.
class NvkKeyAt : public oralix::KeyWait {
public:
    explicit NvkKeyAt(oralix::ManualClock& clock) : clock_(clock) {}
    bool keyWaiting() override { return at && clock_.monotonicMs() >= *at; }
    void delayMs(int64_t ms) override { clock_.sleepMs(ms); }
    std::optional<int64_t> at;

private:
    oralix::ManualClock& clock_;
};

// Plays blocks one after the other at the format's rate by the test clock, and notes when each
// was handed over and when the device was reset.
class NvkPacedDevice : public oralix::AudioOutput {
public:
    explicit NvkPacedDevice(oralix::ManualClock& clock) : clock_(clock) {}
    int open(const oralix::WaveFormat& f) override {
        format = f;
        return 0;
    }
    void close() override {}
    bool write(const uint8_t*, size_t length) override {
        int64_t now = clock_.monotonicMs();
        writes.push_back(now);
        bytes += length;
        int64_t bytesPerSecond = int64_t{format.rate} * format.channels * (format.bits / 8);
        playEnd_ = std::max(now, playEnd_) + static_cast<int64_t>(length) * 1000 / bytesPerSecond;
        ends_.push_back(playEnd_);
        return true;
    }
    int blocksInFlight() override {
        int64_t now = clock_.monotonicMs();
        return static_cast<int>(std::count_if(ends_.begin(), ends_.end(), [now](int64_t end) { return end > now; }));
    }
    void reset() override {
        if (!resetAt) resetAt = clock_.monotonicMs();
        ends_.clear();
        playEnd_ = clock_.monotonicMs();
    }

    oralix::WaveFormat format;
    std::vector<int64_t> writes;  // the clock at each block handed over
    size_t bytes = 0;
    std::optional<int64_t> resetAt;

private:
    oralix::ManualClock& clock_;
    int64_t playEnd_ = 0;
    std::vector<int64_t> ends_;
};

class NaturalVoiceKey : public ::testing::Test {
protected:
    NaturalVoiceKey()
        : keys(clock),
          device(clock),
          files(oralix::makeSystemFiles()),
          queue(device, keys, *files),
          failures(log),
          server(oralix::NaturalVoiceServices{
              [](std::string_view, std::string_view) { return std::optional<std::string>(); },
              // "c:\oxhome\aureatts\br4" and the like: the shipped files of the same name.
              [](const std::string& name, std::string& reason) -> std::optional<std::string> {
                  fs::path path = kNvkData / name.substr(name.find_last_of("\\/") + 1);
                  if (!fs::exists(path)) {
                      reason = "missing";
                      return std::nullopt;
                  }
                  return TempHome::read(path);
              },
              queue, keys, failures}) {
        failures.setErrorSink([this](std::string_view line) { told.emplace_back(line); });
    }

    // About twenty seconds of speech.
    static std::string longText() {
        std::string text;
        for (int i = 0; i < 4; ++i) text += "Esta frase tem muitas palavras e continua por um bom tempo antes de chegar ao seu fim. ";
        return text;
    }
    // The playing time of one block of the queue, in the voice's format (16-bit mono, 16 kHz).
    static int64_t blockMs() { return static_cast<int64_t>(oralix::WaveQueue::kBlockSize) * 1000 / (2 * 16000); }

    oralix::ManualClock clock;
    NvkKeyAt keys;
    NvkPacedDevice device;
    std::unique_ptr<oralix::Files> files;
    oralix::WaveQueue queue;
    oralix::SpeechLog log;
    oralix::FailureReport failures;
    std::vector<std::string> told;
    oralix::NaturalVoiceServer server;
};

TEST_F(NaturalVoiceKey, WithoutAKeyTheWholeTextIsPlayed) {
    ASSERT_TRUE(server.start(0, 0, 0, 3)) << server.startNotice();
    server.speak(longText());
    EXPECT_TRUE(told.empty()) << told.front();
    EXPECT_EQ(device.format.rate, 16000);
    EXPECT_FALSE(device.resetAt);
    // Sixteen blocks are handed over at once, the rest as the first ones end.
    double seconds = device.bytes / 32000.0;
    EXPECT_GT(seconds, 15.0) << "a long text";
    ASSERT_GT(device.writes.size(), 40u);
    EXPECT_EQ(device.writes[15], 0);
    EXPECT_GT(device.writes.back(), static_cast<int64_t>(seconds * 1000) - 17 * blockMs());
    EXPECT_TRUE(server.speaking()) << "the last blocks are still playing";
    clock.advance(static_cast<int64_t>(seconds * 1000) + 1);
    EXPECT_FALSE(server.speaking());
}

TEST_F(NaturalVoiceKey, AKeySilencesItWithinOneBlock) {
    ASSERT_TRUE(server.start(0, 0, 0, 3)) << server.startNotice();
    // A key while the queue is still full from the start, and one while it is fed block by block.
    for (int64_t offset : {1000, 7000}) {
        SCOPED_TRACE(offset);
        device.writes.clear();
        device.resetAt.reset();
        int64_t keyAt = clock.monotonicMs() + offset;
        keys.at = keyAt;
        server.speak(longText());
        EXPECT_TRUE(told.empty()) << told.front();
        EXPECT_FALSE(server.speaking()) << "answered at once, the key still waiting";
        ASSERT_TRUE(device.resetAt) << "the sound was cut";
        EXPECT_GE(*device.resetAt, keyAt);
        EXPECT_LE(*device.resetAt, keyAt + blockMs()) << "within one block of the key";
        auto after = std::count_if(device.writes.begin(), device.writes.end(), [&](int64_t t) { return t >= keyAt; });
        EXPECT_EQ(after, 0) << "blocks handed over after the key";
        EXPECT_GT(device.writes.size(), 16u) << "it was speaking when the key came";
        keys.at.reset();
        clock.advance(60000);
    }
}

TEST_F(NaturalVoiceKey, AKeyAfterTheLastBlockWasQueuedCutsThePlayingBlocks) {
    ASSERT_TRUE(server.start(0, 0, 0, 3)) << server.startNotice();
    server.speak(longText());
    int64_t lastWrite = device.writes.back();
    ASSERT_TRUE(server.speaking());
    keys.at = lastWrite + blockMs();
    clock.advance(blockMs());
    EXPECT_FALSE(server.speaking());
    ASSERT_TRUE(device.resetAt);
    EXPECT_EQ(*device.resetAt, *keys.at);
    EXPECT_EQ(device.blocksInFlight(), 0);
}

}  // namespace

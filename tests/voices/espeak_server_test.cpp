// The espeak-ng server over a stand-in synthesizer: voice, rate and pitch from the settings,
// texts spoken through the speech core as 16-bit blocks on the server's own stream, and a key
// that silences that stream at once and stops the synthesis at its next block.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "tests/speech/speech_fixture.h"
#include "voices/espeak_server.h"
#include "voices/espeak_voices.h"
#include "voices/server_selector.h"

namespace oralix::testing {
namespace {

// What the stand-in synthesizer was told and did, shared with the test.
struct EspeakFakeState {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> voices{"pt-br", "pt", "en"};
    std::string voice, text;
    int wordsPerMinute = 0, pitch = 0;
    int blocksPerText = 8;
    int gateAfter = -1;  // >= 0: after this many blocks, wait until released
    bool released = false;
    int blocksMade = 0;
    bool refuse = false;
};

// Block i of a text holds 1000 samples of the value 100 × (i + 1).
class EspeakFakeSynthesis : public BlockSynthesis {
public:
    explicit EspeakFakeSynthesis(EspeakFakeState& s) : s_(s) {}
    int sampleRate() override { return 22050; }
    std::vector<std::string> voices() override { return s_.voices; }
    bool setVoice(const std::string& name) override {
        s_.voice = name;
        return true;
    }
    void setRate(int w) override { s_.wordsPerMinute = w; }
    void setPitch(int p) override { s_.pitch = p; }
    bool speak(std::string_view utf8, const Sink& sink) override {
        std::unique_lock<std::mutex> hold(s_.lock);
        s_.text.assign(utf8);
        if (s_.refuse) return false;
        for (int i = 0; i < s_.blocksPerText; ++i) {
            if (i == s_.gateAfter) s_.changed.wait(hold, [&] { return s_.released; });
            ++s_.blocksMade;
            std::vector<int16_t> block(1000, static_cast<int16_t>(100 * (i + 1)));
            hold.unlock();
            bool more = sink(block.data(), block.size());
            hold.lock();
            if (!more) break;
        }
        return true;
    }

private:
    EspeakFakeState& s_;
};

// The server's own sound stream: keeps the blocks the worker hands it and counts its resets.
class EspeakStream : public AudioOutput {
public:
    int open(const WaveFormat& f) override {
        std::lock_guard<std::mutex> hold(lock_);
        format = f;
        return 0;
    }
    void close() override {}
    bool write(const uint8_t* s, size_t n) override {
        std::lock_guard<std::mutex> hold(lock_);
        blocks.emplace_back(reinterpret_cast<const char*>(s), n);
        return true;
    }
    int blocksInFlight() override { return 0; }
    void reset() override {
        std::lock_guard<std::mutex> hold(lock_);
        ++resets;
    }
    size_t count() {
        std::lock_guard<std::mutex> hold(lock_);
        return blocks.size();
    }
    WaveFormat format;
    std::vector<std::string> blocks;
    int resets = 0;

private:
    std::mutex lock_;
};

class EspeakServerTest : public SpeechFixture {
protected:
    EspeakServerTest() {
        selector.setFactory(ServerSelector::Kind::Espeak, [this] {
            auto s = std::make_unique<EspeakServer>(std::make_unique<EspeakFakeSynthesis>(state), stream, failures);
            server = s.get();
            return s;
        });
    }
    // Speech with the server settings, routed to the selector.
    void startServer(const std::string& servfala) {
        settings = SettingsReader(Settings("[TRADUTOR]\nDIRLETRAS=" + letters + "\nSAPI=S\n[SERVFALA]\n" + servfala), Settings(),
                                  "/opt/prog", "/home/u/cfg");
        speech = std::make_unique<Speech>(console, log, queue, files);
        speech->useSettings(settings);
        speech->setSpeechServer(&selector);
        speech->startSpeech(0, "");
    }
    // Waits (in real time: the worker is a thread) until the condition holds, at most 5 s.
    static bool waitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    }

    EspeakFakeState state;
    EspeakStream stream;
    FailureReport failures{log};
    ServerSelector selector{console, failures};
    EspeakServer* server = nullptr;
};

TEST_F(EspeakServerTest, RateAndPitchScales) {
    struct Case {
        int setting, wordsPerMinute, pitch;
    };
    const Case cases[] = {{0, 175, 50}, {-10, 80, 0}, {10, 450, 100}, {5, 303, 75}, {-5, 101, 25}, {1, 195, 55}, {30, 450, 100}, {-30, 80, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(EspeakServer::wordsPerMinute(c.setting), c.wordsPerMinute) << c.setting;
        EXPECT_EQ(EspeakServer::pitchOf(c.setting), c.pitch) << c.setting;
    }
}

TEST_F(EspeakServerTest, AVoiceOutOfRangeGivesVoiceOneAtSpeedZero) {
    struct Case {
        const char* servfala;
        const char* voice;
        int wordsPerMinute, pitch;
    };
    const Case cases[] = {
        {"VOZ=2\nVELOCIDADE=5\nTOM=-2\nTIPOSAPI=5\n", "pt", 303, 40},  // in range: as set
        {"VOZ=3\nVELOCIDADE=-5\nTIPOSAPI=54\n", "en", 101, 50},
        {"VOZ=0\nVELOCIDADE=5\nTOM=2\nTIPOSAPI=5\n", "pt-br", 175, 60},  // 0: voice 1, speed 0
        {"VOZ=4\nVELOCIDADE=5\nTIPOSAPI=5\n", "pt-br", 175, 50},         // beyond the three
        {"VOZ=-1\nVELOCIDADE=5\nTIPOSAPI=77\n", "pt-br", 175, 50},
        {"VOZ=1\nVELOCIDADE=11\nTIPOSAPI=5\n", "pt-br", 175, 50},  // above 10: 0, by the speech core
    };
    for (const Case& c : cases) {
        startServer(c.servfala);
        ASSERT_TRUE(speech->serverActive()) << c.servfala;
        EXPECT_EQ(state.voice, c.voice) << c.servfala;
        EXPECT_EQ(state.wordsPerMinute, c.wordsPerMinute) << c.servfala;
        EXPECT_EQ(state.pitch, c.pitch) << c.servfala;
        speech->shutdownSpeech();
    }
    EXPECT_TRUE(errors.empty());

    // No voice at all: the open fails, says so, and speech keeps the built-in route.
    state.voices.clear();
    startServer("TIPOSAPI=5\n");
    EXPECT_FALSE(speech->serverActive());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("vozes"), std::string::npos) << errors[0];
}

TEST_F(EspeakServerTest, TextsArePlayedAs16BitBlocksOnItsOwnStream) {
    startServer("VOZ=1\nTIPOSAPI=5\n");
    ASSERT_TRUE(speech->serverActive());
    speech->speak("Ol\xE1");
    speech->speak("mundo");  // waits until the first text has been heard
    speech->waitUntilSilent();
    EXPECT_EQ(state.text, "mundo");
    EXPECT_EQ(stream.format, (WaveFormat{22050, 16, 1}));
    ASSERT_EQ(stream.blocks.size(), 16u) << "eight blocks of each text";
    for (size_t i = 0; i < 16; ++i) {
        const std::string& b = stream.blocks[i];
        ASSERT_EQ(b.size(), 2000u);
        int expected = 100 * static_cast<int>(i % 8 + 1);
        EXPECT_EQ(static_cast<uint8_t>(b[0]) | static_cast<uint8_t>(b[1]) << 8, expected) << "little-endian, in order";
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"speak: Ol\xC3\xA1", "speak: mundo"}));

    // A text the synthesizer refuses is told, once.
    state.refuse = true;
    speech->speak("x");
    speech->waitUntilSilent();
    speech->speak("y");
    speech->waitUntilSilent();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("recusou"), std::string::npos) << errors[0];
}

TEST_F(EspeakServerTest, AKeySilencesItAtOnceAndStopsTheSynthesisAtItsNextBlock) {
    startServer("TIPOSAPI=5\n");
    ASSERT_TRUE(speech->serverActive());
    state.blocksPerText = 1000;
    state.gateAfter = 3;  // the synthesis is held after its third block
    int resets = stream.resets;
    speech->speak("um texto longo");
    ASSERT_TRUE(waitFor([&] { return stream.count() == 3; }));
    EXPECT_TRUE(speech->isSpeaking());
    console.pushKey('x');
    speech->waitUntilSilent();  // the key ends the wait
    EXPECT_EQ(stream.resets, resets + 1) << "the stream is reset at once";
    {
        std::lock_guard<std::mutex> hold(state.lock);
        state.released = true;
    }
    state.changed.notify_all();
    EXPECT_TRUE(waitFor([&] { return !server->speaking(); }));
    EXPECT_EQ(state.blocksMade, 4) << "the synthesis stops at its next block";
    EXPECT_EQ(stream.count(), 3u) << "no block after the key";

    // The next text is heard from its start.
    EXPECT_EQ(console.nextKey(), 'x');
    state.blocksPerText = 2;
    state.gateAfter = -1;
    speech->speak("de novo");
    speech->waitUntilSilent();
    ASSERT_EQ(stream.count(), 5u);
    EXPECT_EQ(static_cast<uint8_t>(stream.blocks[3][0]), 100);
}

TEST(EspeakVoiceNumbers, PortugueseVoicesComeFirstBrazilianBeforeTheOthers) {
    std::vector<EspeakVoiceInfo> library = {
        {"Afrikaans", "gmw/af", "af"}, {"Portuguese_(Portugal)", "roa/pt", "pt"}, {"English", "gmw/en", "en"},
        {"Portuguese_(Brazil)", "roa/pt-BR", "pt-br"}, {"Papiamento", "roa/pap", "pap"}, {"Other_pt", "x/pt-xx", "pt-xx"}};
    EXPECT_EQ(voicesPortugueseFirst(library),
              (std::vector<std::string>{"roa/pt-BR", "roa/pt", "x/pt-xx", "gmw/af", "gmw/en", "roa/pap"}));
    EXPECT_TRUE(voicesPortugueseFirst({}).empty());
}

}  // namespace
}  // namespace oralix::testing

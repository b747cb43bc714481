// The front end's life cycle and its output loop, with a fake engine and a fake wave output.
#include <gtest/gtest.h>

#include <map>

#include "base/wave_file.h"
#include "frontend/front_end.h"
#include "tests/frontend/frontend_text.h"

namespace oralix::testing {
namespace {

using frontend::FrontEnd;
using frontend::FrontEndHooks;
using frontend::FrontEndPaths;
using frontend::SpeechPlaybackModes;
using Lines = std::vector<std::string>;

// An engine that logs its calls and makes, for each line written, the samples `samplesFor`
// tells (numbered on from 1, so that their order shows), readable at once.
class FeFakeEngine : public frontend::SynthesisEngine {
public:
    // A negative initResult stands for a voice the engine refuses.
    int init(const std::string& path) override {
        log.push_back("init " + path);
        return initResult;
    }
    void setNoError(int on) override { log.push_back("setNoError " + std::to_string(on)); }
    // Reset clears both the error and the samples still owed. After a refused line and a reset,
    // the next lines write and read normally.
    void reset() override {
        log.push_back("reset");
        error = 0;
        pending = 0;
    }
    int write(std::string_view text) override {
        log.push_back("write " + std::string(text));
        // The emptiness check is needed because find("") matches every text at position 0. A
        // refused line still reports its full size, so only lastError shows the refusal.
        if (text.find(refuse) != std::string_view::npos && !refuse.empty()) {
            error = 2;
            return static_cast<int>(text.size());
        }
        pending += samplesFor(std::string(text));
        return static_cast<int>(text.size());
    }
    int lastError() override { return error; }
    void flush() override { log.push_back("flush"); }
    // A read hands out min(pending, capacity) samples numbered on from made. Their order can then
    // be checked across reads and images. With failReads set, a read returns -1 instead.
    int read(int16_t* out, int capacity) override {
        if (failReads) {
            log.push_back("read failed");
            return -1;
        }
        int n = static_cast<int>(std::min<size_t>(pending, static_cast<size_t>(capacity)));
        for (int i = 0; i < n; ++i) out[i] = static_cast<int16_t>(++made);
        pending -= static_cast<size_t>(n);
        log.push_back("read " + std::to_string(n));
        return n;
    }
    void close() override { log.push_back("close"); }

    Lines log;
    int initResult = 0;
    int error = 0;
    std::string refuse;  // a line holding this is refused
    bool failReads = false;
    // By default no line makes samples.
    std::function<size_t(const std::string&)> samplesFor = [](const std::string&) { return 0; };
    size_t pending = 0;
    int made = 0;
};

class FeFakeOutput : public frontend::WaveOutput {
public:
    // Each image is recorded together with the speech modes in force when it was queued. A test
    // can then see the modes switched off during queueing and restored afterwards.
    void queueWave(std::string image) override {
        images.push_back(std::move(image));
        modesWhenQueued.push_back(modes);
    }
    bool playing() override { return isPlaying; }
    void stop() override {
        ++stops;
        isPlaying = false;
    }
    SpeechPlaybackModes speechModes() override { return modes; }
    void setSpeechModes(SpeechPlaybackModes m) override { modes = m; }

    Lines images;
    std::vector<SpeechPlaybackModes> modesWhenQueued;
    SpeechPlaybackModes modes{true, true};
    bool isPlaying = false;
    int stops = 0;
};

const FrontEndPaths kFePaths{"v\\br4", "d\\p.nrl", "d\\p.exc", "d\\p.abr", "d\\p.pro", "d\\p.dfn"};

struct FeFixture {
    FeFixture() {
        // The prosody text holds three section headers; without [CHAVES], open fails with a
        // message. The diphone list holds the pairs the phoneme lists below use.
        files = {{kFePaths.abbreviations, "Sr = senhor\n"},
                 {kFePaths.prosody, "[DURA\xC7\xC3O]\n[CHAVES]\n[PROS\xD3" "DIA]\n"},
                 {kFePaths.diphones, "_ _\n_ p\np a\na _\n"}};
        FrontEndHooks hooks;
        // Every read is logged, so the order in which open reads its files can be checked. A path
        // not in the map acts as a missing file.
        hooks.readFile = [this](const std::string& path) -> std::optional<std::string> {
            log.push_back("read " + path);
            auto it = files.find(path);
            if (it == files.end()) return std::nullopt;
            return it->second;
        };
        hooks.loadRules = [this](const std::string& rules, const std::string& exceptions) {
            log.push_back("rules " + rules + " " + exceptions);
            return rulesLoad;
        };
        hooks.freeRules = [this] { log.push_back("free rules"); };
        // The tokens are kept for inspection, and the phoneme list the test set is returned
        // whatever the input.
        hooks.phonemise = [this](const Lines& coded) {
            codedTokens = coded;
            return phonemes;
        };
        hooks.showMessage = [this](const std::string& m) { messages.push_back(m); };
        hooks.keyPressed = [this] { return keyWaiting; };
        hooks.notifyConsole = [this] { ++notices; };
        // The third sleep ends playback, so a wait for playback to end runs exactly three times.
        hooks.sleepMs = [this](int ms) {
            sleeps.push_back(ms);
            if (sleeps.size() == 3) output.isPlaying = false;
        };
        frontEnd = std::make_unique<FrontEnd>(engine, output, std::move(hooks));
    }
    // -3 gives durations at 100 %, which the phone lines show as "100". In the next test, 3 gives
    // a duration factor of 0.6.
    bool open() { return frontEnd->open(kFePaths, -3, 0); }  // durations at 100 %

    FeFakeEngine engine;
    FeFakeOutput output;
    std::map<std::string, std::string> files;
    bool rulesLoad = true;
    Lines log, messages, codedTokens;
    Lines phonemes;
    bool keyWaiting = false;
    int notices = 0;
    std::vector<int> sleeps;
    std::unique_ptr<FrontEnd> frontEnd;
};

TEST(FrontEndLifeCycle, OpenLoadsInOrderAndSetsTheFactors) {
    FeFixture f;
    ASSERT_TRUE(f.frontEnd->open(kFePaths, 3, 0));
    // Open calls init and then setNoError(1).
    EXPECT_EQ(f.engine.log, (Lines{"init v\\br4", "setNoError 1"}));
    // The rules are freed before they are loaded. The abbreviations, prosody and diphone files are
    // then read in that order.
    EXPECT_EQ(f.log, (Lines{"free rules", "rules d\\p.nrl d\\p.exc", "read d\\p.abr", "read d\\p.pro", "read d\\p.dfn"}));
    EXPECT_NEAR(f.frontEnd->factors().duration, 0.6, 1e-12);
    EXPECT_DOUBLE_EQ(f.frontEnd->factors().pitch, 1.0);
    EXPECT_TRUE(f.messages.empty());
}

TEST(FrontEndLifeCycle, TheFirstFailureEndsTheStart) {
    struct Case {
        const char* name;
        std::function<void(FeFixture&)> spoil;
        Lines messages;
    };
    // Each case breaks one step of open. Only the two prosody failures show a message.
    const Case cases[] = {
        {"voice refused", [](FeFixture& f) { f.engine.initResult = -1; }, {}},
        {"rules missing", [](FeFixture& f) { f.rulesLoad = false; }, {}},
        {"abbreviations missing", [](FeFixture& f) { f.files.erase(kFePaths.abbreviations); }, {}},
        {"prosody missing", [](FeFixture& f) { f.files.erase(kFePaths.prosody); },
         {feText("Configuração da prosódia não foi achada")}},
        {"prosody without keys", [](FeFixture& f) { f.files[kFePaths.prosody] = "[DURA\xC7\xC3O]\n"; },
         {feText("Prosódia: palavras chaves ausentes")}},
        {"diphones missing", [](FeFixture& f) { f.files.erase(kFePaths.diphones); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeFixture f;
        c.spoil(f);
        EXPECT_FALSE(f.open());
        EXPECT_FALSE(f.frontEnd->isOpen());
        EXPECT_EQ(f.messages, c.messages);
        // A front end that failed to open refuses to speak and queues nothing.
        EXPECT_FALSE(f.frontEnd->speak("ol\xE1"));
        EXPECT_TRUE(f.output.images.empty());
        // An engine that started is closed again; one that refused the voice is not.
        bool started = f.engine.initResult >= 0;
        EXPECT_EQ(f.engine.log.back() == "close", started);
    }
}

// The phoneme list of a two-word utterance: four phones, pauses, and the empty lines that end
// words (the last line of the list is never empty).
const Lines kFePhonemes = {";555|", "__", "", ";555|pa", "p", "a", "", ";555|", "__"};
// The lines kFePhonemes becomes: ";555|pa" keeps what follows the bar, "__" becomes "_ 100" and a
// phone gets " 100". Every line ends in CR LF, and the empty lines inside the list are not
// written, so 9 lines give 7.
const Lines kFeWritten = {";\r\n", "_ 100\r\n", ";pa\r\n", "p 100\r\n", "a 100\r\n", ";\r\n", "_ 100\r\n"};

// Keeps only the text of each write, without its "write " prefix.
Lines feWrites(const Lines& log) {
    Lines w;
    for (const std::string& l : log)
        if (l.rfind("write ", 0) == 0) w.push_back(l.substr(6));
    return w;
}

// The samples of a queued image, checked to be a 16 kHz 16-bit mono wave.
std::vector<int16_t> feSamples(const std::string& image) {
    WaveView view;
    std::string reason;
    EXPECT_TRUE(parseWave(image, view, reason)) << reason;
    EXPECT_EQ(view.layout.rate, 16000);
    EXPECT_EQ(view.layout.bits, 16);
    EXPECT_EQ(view.layout.channels, 1);
    // Each sample is two bytes, low byte first.
    std::vector<int16_t> s(view.samples.size() / 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(static_cast<unsigned char>(view.samples[2 * i]) |
                                    static_cast<unsigned char>(view.samples[2 * i + 1]) << 8);
    return s;
}

TEST(FrontEndOutputLoop, LinesWrittenOneByOneWithReadsAfterEachAndFlushAfterTheLast) {
    FeFixture f;
    ASSERT_TRUE(f.open());
    f.phonemes = kFePhonemes;
    f.engine.log.clear();
    f.engine.samplesFor = [](const std::string& line) { return line[0] == 'p' ? 10u : 0u; };
    // Each line is written and then read until a read gives 0. The flush comes right after the
    // last write, before that line's reads. "p 100" is the only line that makes samples, so it
    // alone has a "read 10".
    EXPECT_TRUE(f.frontEnd->speak("  Sr. pa.  "));
    Lines expected = {"reset"};
    for (const std::string& w : kFeWritten) {
        expected.push_back("write " + w);
        if (&w == &kFeWritten.back()) expected.push_back("flush");
        if (w[0] == 'p') expected.push_back("read 10");
        expected.push_back("read 0");
    }
    EXPECT_EQ(f.engine.log, expected);
    // The text was normalised (abbreviation expanded), cut into tokens and coded.
    EXPECT_EQ(f.codedTokens, (Lines{"555|", "555|senhor", "555|pa", "555|.", "555|"}));
    // Ten samples: one image padded with zeros to 256 bytes, played without the speech modes.
    ASSERT_EQ(f.output.images.size(), 1u);
    std::vector<int16_t> s = feSamples(f.output.images[0]);
    // 10 samples are 20 bytes, padded to 256 bytes, which is 128 samples, the last 118 of them
    // zero.
    ASSERT_EQ(s.size(), 128u);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(s[static_cast<size_t>(i)], i < 10 ? i + 1 : 0);
    // The speech modes are all off while the image is queued, then set back to {true, true}.
    EXPECT_EQ(f.output.modesWhenQueued[0], SpeechPlaybackModes{});
    EXPECT_EQ(f.output.modes, (SpeechPlaybackModes{true, true}));  // restored
    EXPECT_EQ(f.notices, 1);
}

TEST(FrontEndOutputLoop, AnEmptyLastLineIsWrittenAndFlushed) {
    FeFixture f;
    ASSERT_TRUE(f.open());
    f.phonemes = {";555|pa", "p", "", ""};
    f.engine.log.clear();
    EXPECT_TRUE(f.frontEnd->speak("pa"));
    // The empty third line is skipped, but the empty last line is written as a bare CR LF and then
    // flushed.
    EXPECT_EQ(feWrites(f.engine.log), (Lines{";pa\r\n", "p 100\r\n", "\r\n"}));
    EXPECT_EQ(f.engine.log.back(), "read 0");
    EXPECT_EQ(f.engine.log[f.engine.log.size() - 2], "flush");
}

TEST(FrontEndOutputLoop, SamplesQueuedInBlocksOfUpTo64000Bytes) {
    struct Case {
        const char* name;
        size_t samplesPerPhone;       // each of the two phones
        std::vector<size_t> blocks;   // bytes of samples of each image
    };
    // In the first case each phone makes 40000 bytes, and adding the second 40000 would reach
    // 64000, so the first goes alone. 70000 samples are 140000 bytes and go as 64000, 64000 and
    // 12000. 100 samples per phone gather into 400 bytes. 30 samples (60 bytes per phone) make 120
    // bytes, padded to 256.
    const Case cases[] = {
        // 40000 bytes, then 40000 more would reach 64000: the first goes alone.
        {"reaching the block size queues what was there", 20000, {40000, 40000}},
        {"exactly a block", 32000, {64000, 64000}},
        {"a read larger than a block goes in pieces", 70000, {64000, 64000, 12000, 64000, 64000, 12000}},
        {"small pieces gather", 100, {400}},
        {"a short rest is padded to 256 bytes", 30, {256}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeFixture f;
        ASSERT_TRUE(f.open());
        f.phonemes = kFePhonemes;
        size_t n = c.samplesPerPhone;
        // Only the "p" and "a" lines make samples, n each.
        f.engine.samplesFor = [n](const std::string& line) { return line[0] == 'p' || line[0] == 'a' ? n : 0u; };
        EXPECT_TRUE(f.frontEnd->speak("pa"));
        std::vector<size_t> sizes;
        std::vector<int16_t> all;
        for (const std::string& image : f.output.images) {
            // Each image carries a 44-byte wave header ahead of its samples.
            sizes.push_back(image.size() - 44);
            std::vector<int16_t> s = feSamples(image);
            all.insert(all.end(), s.begin(), s.end());
        }
        EXPECT_EQ(sizes, c.blocks);
        // Every sample made is queued once, in order.
        for (size_t i = 0; i < 2 * n; ++i) ASSERT_EQ(all[i], static_cast<int16_t>(i + 1)) << i;
    }
}

TEST(FrontEndOutputLoop, ARefusedLineResetsTheEngineAndTheAnswerIsFalse) {
    FeFixture f;
    ASSERT_TRUE(f.open());
    f.phonemes = kFePhonemes;
    f.engine.refuse = "p 100";
    f.engine.samplesFor = [](const std::string& line) { return line[0] == 'a' ? 5u : 0u; };
    f.engine.log.clear();
    // A refused line makes the answer false.
    EXPECT_FALSE(f.frontEnd->speak("pa"));
    // The refused line is followed by a reset, and the utterance goes on to its end.
    auto refused = std::find(f.engine.log.begin(), f.engine.log.end(), "write p 100\r\n");
    ASSERT_NE(refused, f.engine.log.end());
    // The reset follows the refused write at once, and the other lines are still written. The 5
    // samples of the "a" line are still queued, and the modes and the console notice are still
    // restored and sent.
    EXPECT_EQ(*(refused + 1), "reset");
    EXPECT_EQ(feWrites(f.engine.log), kFeWritten);
    EXPECT_EQ(f.output.images.size(), 1u);  // what was made is still played
    EXPECT_EQ(f.output.modes, (SpeechPlaybackModes{true, true}));
    EXPECT_EQ(f.notices, 1);
}

TEST(FrontEndOutputLoop, AFailedReadCountsAsARefusedLine) {
    FeFixture f;
    ASSERT_TRUE(f.open());
    f.phonemes = kFePhonemes;
    f.engine.failReads = true;
    // A read that returns -1 also makes the answer false. Every line is still written, and since
    // no samples came, nothing is queued.
    EXPECT_FALSE(f.frontEnd->speak("pa"));
    EXPECT_EQ(feWrites(f.engine.log), kFeWritten);
    EXPECT_TRUE(f.output.images.empty());
}

TEST(FrontEndOutputLoop, AnEmptyTextIsDoneWithNothingQueued) {
    FeFixture f;
    ASSERT_TRUE(f.open());
    f.engine.log.clear();
    // Blank text never reaches the engine, not even a reset, but the console is still notified
    // once.
    EXPECT_TRUE(f.frontEnd->speak(" \t\r\n "));
    EXPECT_TRUE(f.engine.log.empty());
    EXPECT_TRUE(f.output.images.empty());
    EXPECT_EQ(f.notices, 1);
}

TEST(FrontEndLifeCycle, AKeyStopsTheVoiceAndBusyAnswersFalse) {
    FeFixture f;
    ASSERT_TRUE(f.open());
    f.output.isPlaying = true;
    // While playing with no key waiting, busy is true and stops nothing.
    EXPECT_TRUE(f.frontEnd->busy());
    EXPECT_EQ(f.output.stops, 0);
    f.keyWaiting = true;
    // A waiting key stops the output and makes busy false.
    EXPECT_FALSE(f.frontEnd->busy());
    EXPECT_EQ(f.output.stops, 1);
    EXPECT_FALSE(f.output.isPlaying);
    f.frontEnd->stop();
    EXPECT_EQ(f.output.stops, 2);
    // Each busy call and each stop call notifies the console once.
    EXPECT_EQ(f.notices, 3);  // busy twice, stop once
}

TEST(FrontEndLifeCycle, CloseWaitsForTheEndThenFreesEverything) {
    FeFixture f;
    // Closing a front end that was never opened touches nothing.
    f.frontEnd->close();  // not open: nothing to do
    EXPECT_TRUE(f.engine.log.empty());
    ASSERT_TRUE(f.open());
    f.output.isPlaying = true;
    f.log.clear();
    f.engine.log.clear();
    f.frontEnd->close();
    // Close waits in 500 ms sleeps until playback ends, which the fixture makes happen at the
    // third sleep. It then stops the output once, frees the rules and closes the engine, after
    // which speak is refused.
    EXPECT_EQ(f.sleeps, (std::vector<int>{500, 500, 500}));
    EXPECT_EQ(f.output.stops, 1);
    EXPECT_EQ(f.log, (Lines{"free rules"}));
    EXPECT_EQ(f.engine.log, (Lines{"close"}));
    EXPECT_FALSE(f.frontEnd->isOpen());
    EXPECT_FALSE(f.frontEnd->speak("pa"));
}

}  // namespace
}  // namespace oralix::testing

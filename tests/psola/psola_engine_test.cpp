// The engine's calls over a voice of made-up diphone lengths: sample counts that follow the
// durations exactly, the share of each phone between its diphones, samples readable only where
// the pitch is fixed, the same result however the input is cut, and the refused lines.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "psola/engine.h"
#include "tests/psola/psola_corpus.h"

namespace oralix {
namespace {

// Every diphone between the given phones exists unless removed; its length comes from its name.
struct EngineTestVoice : PsolaVoice {
    std::optional<size_t> diphoneLength(std::string_view diphone) const override {
        auto it = lengths.find(std::string(diphone));
        if (it == lengths.end()) return std::nullopt;
        return it->second;
    }
    double defaultPitchHz() const override { return defaultHz; }

    void addAll(const std::vector<std::string>& phones) {
        for (const std::string& a : phones)
            for (const std::string& b : phones) {
                size_t length = 300;
                for (char c : a + "-" + b) length = (length * 31 + static_cast<unsigned char>(c)) % 1500;
                lengths[a + "-" + b] = 200 + length;
            }
    }
    std::map<std::string, size_t> lengths;
    double defaultHz = 120;
};

// The phones of the corpus (espeak-ng's names for a Brazilian MBROLA voice).
const std::vector<std::string> kEngineTestPhones = {"_",  "@", "a",  "am", "b",  "d",  "e",  "ee", "em", "f",  "g",
                                                     "h",  "i", "im", "j",  "k",  "l",  "lh", "m",  "n",  "nh", "o",
                                                     "om", "oo", "p", "r",  "r2", "rr", "s",  "s2", "t",  "u",  "um",
                                                     "v",  "w", "x",  "y",  "z"};

struct PsolaEngineTest : ::testing::Test {
    PsolaEngineTest() {
        voice.addAll(kEngineTestPhones);
        EXPECT_EQ(engine.init(), 0);
    }
    // Reads until nothing is ready; the number of samples read, all checked silent.
    uint64_t readAll() {
        uint64_t total = 0;
        std::vector<int16_t> buffer(64000, 7);
        while (size_t n = engine.read(buffer.data(), buffer.size())) {
            for (size_t i = 0; i < n; ++i) EXPECT_EQ(buffer[i], 0);
            total += n;
        }
        return total;
    }
    EngineTestVoice voice;
    PsolaEngine engine{voice};
};

double corpusDurationMs() {
    std::vector<NumberedPhoLine> lines;
    PhoParser parser;
    parser.write(psolaCorpusText(), lines);
    double ms = 0;
    for (const NumberedPhoLine& line : lines) ms += line.line.phone.durationMs;
    return ms;
}

TEST_F(PsolaEngineTest, SampleCountsFollowTheDurationsExactly) {
    engine.write(psolaCorpusText());
    ASSERT_EQ(engine.lastError(), 0) << engine.lastErrorText();
    uint64_t before = readAll();
    EXPECT_EQ(before, engine.readableSamples());
    engine.flush();
    uint64_t total = before + readAll();
    EXPECT_EQ(total, static_cast<uint64_t>(std::llround(corpusDurationMs() * 16)));
    EXPECT_EQ(total, 462704u);  // 28,919 ms of the corpus at 16 samples a millisecond
    EXPECT_EQ(engine.read(nullptr, 10), 0u);

    // Each phone starts where the one before ends and is shared in full between its diphones.
    double start = 0;
    for (const PlacedPhone& placed : engine.phones()) {
        EXPECT_DOUBLE_EQ(placed.startMs, start);
        ASSERT_TRUE(placed.split.has_value()) << placed.phone.name;
        EXPECT_NEAR(placed.split->intoMs + placed.split->outOfMs, placed.phone.durationMs, 1e-9);
        start += placed.phone.durationMs;
    }
}

TEST_F(PsolaEngineTest, EachPhoneIsSharedInProportionToItsDiphones) {
    engine.write("_ 50\na 90 50 120\nb 60\n#\n");
    const auto& phones = engine.phones();
    ASSERT_EQ(phones.size(), 3u);
    auto len = [&](const char* d) { return static_cast<double>(voice.lengths.at(d)); };
    double into = 90 * len("_-a") / (len("_-a") + len("a-b"));
    EXPECT_DOUBLE_EQ(phones[1].split->intoMs, into);
    EXPECT_DOUBLE_EQ(phones[1].split->outOfMs, 90 - into);
    EXPECT_DOUBLE_EQ(phones[2].split->intoMs, 60 * len("a-b") / (len("a-b") + len("b-_")));
    // The first phone after a flush comes out of a silence again.
    engine.write("a 40\n#\n");
    EXPECT_DOUBLE_EQ(engine.phones()[3].split->intoMs, 40 * len("_-a") / (len("_-a") + len("a-_")));
}

TEST(PsolaSplit, SharesTable) {
    struct Case {
        double ms;
        std::optional<size_t> into, outOf;
        double expectInto;
    };
    for (const Case& c : std::vector<Case>{{100, 300, 100, 75},
                                           {100, 100, 300, 25},
                                           {90, 500, 500, 45},
                                           {80, std::nullopt, 300, 40},
                                           {80, 300, std::nullopt, 40},
                                           {80, 0, 0, 40},
                                           {80, 0, 100, 0}}) {
        PhoneSplit split = splitPhone(c.ms, c.into, c.outOf);
        EXPECT_DOUBLE_EQ(split.intoMs, c.expectInto);
        EXPECT_DOUBLE_EQ(split.outOfMs, c.ms - c.expectInto);
    }
}

TEST_F(PsolaEngineTest, SamplesAreReadableOnlyWherePitchAndPlacementAreFixed) {
    // Before a flush, samples are readable up to at most two periods (25 ms) before the earlier
    // of the curve's last point and the start of the last phone, whose share is still open.
    std::vector<int16_t> buffer(64000);
    engine.write("_ 100\n");
    EXPECT_EQ(engine.read(buffer.data(), buffer.size()), 0u);
    engine.write("a 100 50 150\n");  // pitch fixed up to 150 ms, phones placed up to 100 ms
    EXPECT_EQ(engine.read(buffer.data(), 1000), 1000u);
    uint64_t upTo100 = 1000 + readAll();
    EXPECT_LE(upTo100, 1600u);
    EXPECT_GE(upTo100, 1600u - 400u);
    engine.write("b 100 0 120\n");  // both fixed up to 200 ms
    uint64_t upTo200 = upTo100 + readAll();
    EXPECT_LE(upTo200, 3200u);
    EXPECT_GE(upTo200, 3200u - 400u);
    engine.flush();
    EXPECT_EQ(upTo200 + readAll(), 4800u);  // up to the end, 300 ms
    // The flush anchors the curve at the default pitch where the phones end.
    EXPECT_DOUBLE_EQ(engine.pitch().pitchAt(299.9), 120);
    engine.write("a 100 100 240\n");
    EXPECT_DOUBLE_EQ(engine.pitch().pitchAt(300), voice.defaultHz);
    EXPECT_DOUBLE_EQ(engine.pitch().pitchAt(350), (voice.defaultHz + 240) / 2);
}

TEST_F(PsolaEngineTest, AFlushLineActsAsTheFlushCall) {
    EngineTestVoice otherVoice;
    otherVoice.addAll(kEngineTestPhones);
    PsolaEngine other(otherVoice);
    ASSERT_EQ(other.init(), 0);
    engine.write("a 100 50 150\n# end of the sentence\nb 50 50 130\n");
    other.write("a 100 50 150\n");
    other.flush();
    other.write("b 50 50 130\n");
    ASSERT_EQ(engine.pitch().points().size(), other.pitch().points().size());
    for (size_t i = 0; i < engine.pitch().points().size(); ++i) {
        EXPECT_DOUBLE_EQ(engine.pitch().points()[i].ms, other.pitch().points()[i].ms);
        EXPECT_DOUBLE_EQ(engine.pitch().points()[i].hertz, other.pitch().points()[i].hertz);
        EXPECT_EQ(engine.pitch().points()[i].anchor, other.pitch().points()[i].anchor);
    }
    EXPECT_DOUBLE_EQ(engine.pitch().pitchAt(100), voice.defaultHz);
    EXPECT_EQ(engine.readableSamples(), other.readableSamples());
    EXPECT_EQ(engine.readableSamples(), 1600u);  // the flushed 100 ms; b's share waits for what follows
}

// What an engine holds after input cut one way, with reads after every piece.
struct EngineTestOutcome {
    std::vector<std::string> names;
    std::vector<double> starts, intos;
    std::vector<double> pointTimes, pointHertz;
    uint64_t samples = 0;
    bool operator==(const EngineTestOutcome&) const = default;
};

TEST_F(PsolaEngineTest, InputCutAnyWayGivesTheSameResult) {
    std::string corpus = psolaCorpusText();
    // Flushes in the middle, one unterminated line finished by the last flush.
    corpus.insert(corpus.find("\n_\t", 300) + 1, "#\n");
    corpus += "#\na 40 (50, 130)";
    auto run = [&](size_t pieceSize) {
        EngineTestVoice v;
        v.addAll(kEngineTestPhones);
        PsolaEngine e(v);
        EXPECT_EQ(e.init(), 0);
        EngineTestOutcome out;
        std::vector<int16_t> buffer(333);
        auto drain = [&] {
            while (size_t n = e.read(buffer.data(), buffer.size())) out.samples += n;
        };
        if (pieceSize == 0) {  // line by line
            size_t at = 0;
            while (at < corpus.size()) {
                size_t end = std::min(corpus.find('\n', at), corpus.size() - 1) + 1;
                e.write(corpus.substr(at, end - at));
                drain();
                at = end;
            }
        } else {
            for (size_t at = 0; at < corpus.size(); at += pieceSize) {
                e.write(corpus.substr(at, pieceSize));
                drain();
            }
        }
        e.flush();
        drain();
        EXPECT_EQ(e.lastError(), 0) << e.lastErrorText();
        for (const PlacedPhone& p : e.phones()) {
            out.names.push_back(p.phone.name);
            out.starts.push_back(p.startMs);
            out.intos.push_back(p.split ? p.split->intoMs : -1);
        }
        for (const PitchCurve::Point& p : e.pitch().points()) {
            out.pointTimes.push_back(p.ms);
            out.pointHertz.push_back(p.hertz);
        }
        return out;
    };
    EngineTestOutcome whole = run(corpus.size());
    EXPECT_EQ(whole.samples, static_cast<uint64_t>(std::llround((corpusDurationMs() + 40) * 16)));
    EXPECT_EQ(whole.names.size(), 479u);  // the corpus's 478 phones and the one added
    for (size_t pieceSize : {size_t{0}, size_t{1}, size_t{5}, size_t{100}}) EXPECT_EQ(run(pieceSize), whole) << pieceSize;
}

TEST_F(PsolaEngineTest, AMalformedLineIsRefusedWithItsNumberAndReason) {
    engine.write("_ 50\na 100 120\nb 60\n");
    EXPECT_EQ(engine.lastError(), static_cast<int>(PsolaError::BadLine));
    EXPECT_EQ(engine.lastErrorText().rfind("linha 2: ", 0), 0u) << engine.lastErrorText();
    ASSERT_EQ(engine.phones().size(), 2u);  // the line is left out, the others taken
    EXPECT_EQ(engine.phones()[1].phone.name, "b");
    engine.reset();
    EXPECT_EQ(engine.lastError(), 0);
    EXPECT_TRUE(engine.lastErrorText().empty());
    EXPECT_TRUE(engine.phones().empty());
    EXPECT_DOUBLE_EQ(engine.pitch().endMs(), 0);
}

TEST_F(PsolaEngineTest, AnUnknownDiphoneIsRefusedOrSilentInNoErrorMode) {
    voice.lengths.erase("a-x");
    engine.write("a 100 50 120\nx 80\n");
    EXPECT_EQ(engine.lastError(), static_cast<int>(PsolaError::UnknownDiphone));
    EXPECT_NE(engine.lastErrorText().find("\"a-x\""), std::string::npos) << engine.lastErrorText();
    EXPECT_EQ(engine.phones().size(), 1u);

    engine.reset();
    engine.setNoError(true);
    engine.write("a 100 50 120\nx 80\n");
    EXPECT_EQ(engine.lastError(), 0);
    ASSERT_EQ(engine.phones().size(), 2u);
    EXPECT_TRUE(engine.phones()[0].silentOutOf);
    EXPECT_TRUE(engine.phones()[1].silentInto);
    EXPECT_DOUBLE_EQ(engine.phones()[0].split->intoMs, 50);  // even share beside a missing diphone
    engine.flush();
    EXPECT_EQ(readAll(), 2880u);  // silence keeps its length: 180 ms
}

TEST_F(PsolaEngineTest, AFlushEndsTheUtteranceEvenWhenTheLastDiphoneIsMissing) {
    voice.lengths.erase("x-_");
    engine.write("a 100\nx 80\n");
    engine.flush();
    EXPECT_EQ(engine.lastError(), static_cast<int>(PsolaError::UnknownDiphone));
    EXPECT_NE(engine.lastErrorText().find("\"x-_\""), std::string::npos);
    EXPECT_TRUE(engine.phones()[1].silentOutOf);
    EXPECT_EQ(readAll(), 2880u);
}

TEST(PsolaEngineLife, CallsBeforeInitOrAfterCloseFail) {
    EngineTestVoice voice;
    voice.addAll({"_", "a"});
    PsolaEngine engine(voice);
    EXPECT_EQ(engine.write("a 100\n"), -1);
    EXPECT_EQ(engine.lastError(), static_cast<int>(PsolaError::NotReady));
    ASSERT_EQ(engine.init(), 0);
    EXPECT_EQ(engine.lastError(), 0);
    EXPECT_EQ(engine.write("a 100\n"), 6);
    engine.close();
    EXPECT_EQ(engine.write("a 100\n"), -1);
    std::vector<int16_t> buffer(10);
    EXPECT_EQ(engine.read(buffer.data(), buffer.size()), 0u);

    EngineTestVoice toneless;
    toneless.defaultHz = 0;
    PsolaEngine broken(toneless);
    EXPECT_LT(broken.init(), 0);
}

}  // namespace
}  // namespace oralix

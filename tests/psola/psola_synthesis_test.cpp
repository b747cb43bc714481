// The engine's samples on made-up voices (tones with exact pitch marks, noise): durations to
// the sample, every pitch target met as measured on the output, silences of exact zeros, no
// clipping, the same samples however the input is cut and read, a missing diphone as silence,
// each utterance starting afresh at the default pitch, noise played as it is unless stretched
// and then without a buzz, and the level of two unequal diphones joined gradually.
#include <gtest/gtest.h>

#include <cmath>

#include "psola/pitch_estimate.h"
#include "psola/synthesis_check.h"
#include "tests/psola/made_up_voice.h"

namespace oralix {
namespace {

VoiceFile synthesisTestVoice(const std::string& bytes) {
    std::string reason;
    std::optional<VoiceFile> voice = VoiceFile::parse(bytes, reason);
    EXPECT_TRUE(voice) << reason;
    return voice ? std::move(*voice) : VoiceFile::parse(madeUpVoiceBytes(madeUpPhones()), reason).value();
}

double synthesisTestRms(const std::vector<int16_t>& samples, double fromMs, double toMs) {
    double sum = 0;
    size_t from = static_cast<size_t>(fromMs * 16), to = std::min(samples.size(), static_cast<size_t>(toMs * 16));
    for (size_t n = from; n < to; ++n) sum += double(samples[n]) * samples[n];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

struct PsolaSynthesisTest : ::testing::Test {
    VoiceFile voice = synthesisTestVoice(madeUpVoiceBytes(madeUpPhones()));
    PsolaEngine engine{voice};
    void SetUp() override { ASSERT_EQ(engine.init(), 0); }
};

TEST_F(PsolaSynthesisTest, DurationsPitchTargetsAndSilencesAreMet) {
    const std::vector<std::string> inputs = {
        // Flat at the voice's pitch, then targets above and below it, glides and short phones.
        "_ 100\na 300\ni 200\n_ 100\n",
        "_ 100\na 300 0 100 50 150 100 120\ni 250 50 90\nm 120\na 300 20 110 80 180\ns 200\ni 150 50 130\n_ 150\n",
        "_ 50\ni 200 (10,200) (90,210)\nm 60 50 190\na 250 (30,75) (70,72)\n_ 80\n",
        "_ 30\na 45 50 120\ns 35\ni 41 50 140\nm 28\na 70 50 100\n_ 20\n",
        "_ 100.5\na 123.4 50 101\ni 87.3\n_ 33.3\n",  // durations that fall between samples
    };
    for (const std::string& input : inputs) {
        engine.reset();
        std::vector<int16_t> samples = synthesizeAll(engine, input);
        ASSERT_EQ(engine.lastError(), 0) << engine.lastErrorText();
        SynthesisCheck check = checkSynthesis(engine, voice, samples);
        EXPECT_TRUE(check.lengthMatches) << input;
        EXPECT_EQ(check.phonesOutside, 0u) << input;
        EXPECT_EQ(check.targetsOutside, 0u) << input << " worst " << check.worstPitchHz;
        EXPECT_EQ(check.clippedSamples, 0u) << input;
        EXPECT_TRUE(check.silencesSilent) << input;
        // And it is speech: every phone but the silences is heard.
        for (const PlacedPhone& p : engine.phones()) {
            if (p.phone.name == "_") continue;
            EXPECT_GT(synthesisTestRms(samples, p.startMs, p.startMs + p.phone.durationMs), 500) << input << p.phone.name;
        }
        EXPECT_EQ(check.targetsUnmeasured, 0u) << input;
    }
    // The flat utterance is measured at its targets' pitch across the whole vowel too.
    engine.reset();
    std::vector<int16_t> flat = synthesizeAll(engine, "_ 50\na 400 0 140 100 140\n_ 50\n");
    PitchEstimate middle = estimatePitch(std::span<const int16_t>(flat).subspan(16 * 150, 16 * 200), 16000);
    EXPECT_NEAR(middle.hertz, 140, 1.5);
    EXPECT_GT(middle.strength, 0.9);
}

TEST_F(PsolaSynthesisTest, InputCutAndReadAnyWayGivesTheSameSamples) {
    // Utterances ending on a vowel, one followed by a target at the very start of the next, the
    // last phone's line ended by the flush.
    const std::string input =
        "_ 80\na 210 0 100 60 160\ns 120\ni 150 50 95\n#\nm 90 0 140 50 120\na 170\n_ 40\ni 130 (20,180) (80,150)\n"
        "s 90\ni 60\n#\na 100 50 130\n";
    std::vector<int16_t> whole = synthesizeAll(engine, input);
    ASSERT_EQ(engine.lastError(), 0) << engine.lastErrorText();
    ASSERT_EQ(whole.size(), 1240u * 16);
    struct Cut {
        size_t piece;  // 0: line by line
        size_t read;
    };
    for (Cut cut : std::vector<Cut>{{0, 4096}, {0, 1}, {1, 7}, {13, 333}, {200, 100000}}) {
        VoiceFile otherVoice = synthesisTestVoice(madeUpVoiceBytes(madeUpPhones()));
        PsolaEngine other(otherVoice);
        ASSERT_EQ(other.init(), 0);
        std::vector<int16_t> samples, buffer(cut.read);
        auto drain = [&] {
            while (size_t n = other.read(buffer.data(), buffer.size())) samples.insert(samples.end(), buffer.begin(), buffer.begin() + n);
        };
        for (size_t at = 0; at < input.size();) {
            size_t end = cut.piece ? std::min(input.size(), at + cut.piece) : std::min(input.find('\n', at), input.size() - 1) + 1;
            other.write(input.substr(at, end - at));
            drain();
            at = end;
        }
        other.flush();
        drain();
        EXPECT_TRUE(samples == whole) << "pieces " << cut.piece << ", reads " << cut.read;
    }
}

TEST_F(PsolaSynthesisTest, EachUtteranceStartsAfreshAtTheDefaultPitch) {
    std::vector<int16_t> both = synthesizeAll(engine, "_ 50\na 200 50 150\ni 50\n#\na 200\ns 100\n_ 50\n");
    // Before the flush, around the target: 150 Hz; after it, with no target: the voice's 100 Hz.
    PitchEstimate before = estimatePitch(std::span<const int16_t>(both).subspan(16 * 125, 16 * 50), 16000);
    PitchEstimate after = estimatePitch(std::span<const int16_t>(both).subspan(16 * 360, 16 * 60), 16000);
    EXPECT_NEAR(before.hertz, 150, 3);
    EXPECT_NEAR(after.hertz, 100, 2);
    // The second utterance is what a fresh engine makes of it alone, sample for sample.
    engine.reset();
    std::vector<int16_t> alone = synthesizeAll(engine, "a 200\ns 100\n_ 50\n");
    ASSERT_EQ(both.size(), 16u * 300 + alone.size());
    EXPECT_TRUE(std::equal(alone.begin(), alone.end(), both.begin() + 16 * 300));
    EXPECT_GT(synthesisTestRms(alone, 0, 200), 500);
}

TEST(PsolaSynthesisVoice, AMissingDiphoneIsSilenceOfItsShareInNoErrorMode) {
    VoiceFile voice = synthesisTestVoice(madeUpVoiceBytes(madeUpPhones(), 100, {"a-i"}));
    PsolaEngine engine(voice);
    ASSERT_EQ(engine.init(), 0);
    engine.setNoError(true);
    std::vector<int16_t> samples = synthesizeAll(engine, "_ 50\na 200\ni 200\n_ 50\n");
    ASSERT_EQ(engine.lastError(), 0);
    ASSERT_EQ(samples.size(), 500u * 16);
    const auto& phones = engine.phones();
    double silentFrom = phones[1].startMs + phones[1].split->intoMs;
    double silentTo = phones[2].startMs + phones[2].split->intoMs;
    ASSERT_GT(silentTo - silentFrom, 100);
    for (size_t n = static_cast<size_t>(std::ceil(silentFrom * 16)); n < silentTo * 16; ++n) ASSERT_EQ(samples[n], 0) << n;
    EXPECT_GT(synthesisTestRms(samples, 60, silentFrom - 5), 1000);
    EXPECT_GT(synthesisTestRms(samples, silentTo + 5, 440), 1000);
}

TEST_F(PsolaSynthesisTest, StretchedNoiseDoesNotBuzz) {
    // A fricative of 700 + 700 source samples stretched to 900 ms, near eight times.
    std::vector<int16_t> samples = synthesizeAll(engine, "_ 50\ns 900\n_ 50\n");
    std::span<const int16_t> middle = std::span<const int16_t>(samples).subspan(16 * 100, 16 * 800);
    PitchEstimate periodicity = estimatePitch(middle, 16000, 40, 1000);
    EXPECT_LT(periodicity.strength, 0.3) << periodicity.hertz;
    EXPECT_GT(synthesisTestRms(samples, 100, 900), 1000);
}

TEST_F(PsolaSynthesisTest, NoiseNotStretchedIsPlayedAsItIs) {
    // "s" of 87.5 ms takes 700 samples of each of its diphones: no stretch, so the output is
    // the source noise itself (a burst would stay one burst) after the fade from the silence and
    // before the cross-fade of the two diphones (20 ms before the phone's centre).
    std::vector<int16_t> samples = synthesizeAll(engine, "_ 50\ns 87.5\n_ 50\n");
    auto phones = madeUpPhones();
    DiphoneRecord into = madeUpDiphone("_", phones["_"], "s", phones["s"], 100);
    int worst = 0;
    for (size_t n = 800 + 48; n < 800 + 700 - 320 - 80; ++n) worst = std::max(worst, std::abs(samples[n] - into.samples[n]));
    EXPECT_LE(worst, 1);
}

TEST(PsolaSynthesisVoice, UnequalDiphonesMeetGradually) {
    // "m-a" twice as loud as "a-m": at m's centre the level rises over more than one period.
    std::vector<DiphoneRecord> records;
    auto phones = madeUpPhones();
    for (const auto& [a, pa] : phones)
        for (const auto& [b, pb] : phones) records.push_back(madeUpDiphone(a, pa, b, pb, 100, a + b == "ma" ? 6000 : 3000));
    std::string bytes, reason;
    ASSERT_TRUE(writeVoiceFile(16000, 100, records, bytes, reason)) << reason;
    VoiceFile voice = synthesisTestVoice(bytes);
    PsolaEngine engine(voice);
    ASSERT_EQ(engine.init(), 0);
    std::vector<int16_t> samples = synthesizeAll(engine, "_ 50\na 200\nm 200\na 200\n_ 50\n");
    const PlacedPhone& m = engine.phones()[2];
    double centre = m.startMs + m.split->intoMs;
    // The peak of each period from 40 ms before the centre to 40 ms after it.
    std::vector<double> peaks;
    for (double ms = centre - 40; ms < centre + 40; ms += 10) {
        int peak = 0;
        for (size_t n = static_cast<size_t>(ms * 16); n < static_cast<size_t>((ms + 10) * 16); ++n) peak = std::max(peak, std::abs(int(samples[n])));
        peaks.push_back(peak);
    }
    double quiet = peaks.front(), loud = peaks.back();
    EXPECT_NEAR(loud / quiet, 2, 0.2);
    size_t between = 0;
    for (double p : peaks) between += p > 1.15 * quiet && p < 0.85 * loud;
    EXPECT_GE(between, 2u);
    // No sample steps further than the loud part's own largest step.
    int loudStep = 0, joinStep = 0;
    for (size_t n = static_cast<size_t>((centre + 30) * 16); n < static_cast<size_t>((centre + 60) * 16); ++n)
        loudStep = std::max(loudStep, std::abs(samples[n] - samples[n - 1]));
    for (size_t n = static_cast<size_t>((centre - 30) * 16); n < static_cast<size_t>((centre + 30) * 16); ++n)
        joinStep = std::max(joinStep, std::abs(samples[n] - samples[n - 1]));
    EXPECT_LE(joinStep, loudStep * 1.05);
}

TEST(PsolaSynthesisVoice, ALoudVoiceIsNotClippedAtAnyPitch) {
    VoiceFile voice = synthesisTestVoice(madeUpVoiceBytes(madeUpPhones(), 100, {}, 10000));
    PsolaEngine engine(voice);
    ASSERT_EQ(engine.init(), 0);
    for (const char* input : {"_ 50\na 300 50 60\ni 200 50 70\n_ 50\n", "_ 50\na 300 50 250\ni 200 50 300\n_ 50\n",
                              "_ 50\na 300 0 80 100 280\nm 100\ni 200 0 280 100 150\n_ 50\n"}) {
        engine.reset();
        std::vector<int16_t> samples = synthesizeAll(engine, input);
        SynthesisCheck check = checkSynthesis(engine, voice, samples);
        EXPECT_EQ(check.clippedSamples, 0u) << input;
        EXPECT_EQ(check.targetsOutside, 0u) << input << " worst " << check.worstPitchHz;
    }
}

}  // namespace
}  // namespace oralix

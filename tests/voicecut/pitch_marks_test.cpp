#include "voicecut/pitch_marks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace oralix {
namespace {

constexpr double kVoicecutPeriod = 143.34;

// Voiced from `from` to `to`: one narrow pulse a period (the glottal closure's peak). With an
// echo, a second pulse 9 samples after each, alternately a little lower and a little higher
// than the first (as two peaks of a real period compete). Seeded noise before `from`, silence
// after `to`.
struct VoicecutSignal {
    std::vector<int16_t> samples;
    std::vector<size_t> peaks;
};

VoicecutSignal voicecutPulses(size_t size, size_t from, size_t to, bool echo = false) {
    VoicecutSignal s;
    std::vector<double> x(size, 0.0);
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 1500);
    for (size_t i = 0; i < from; ++i) x[i] = noise(random);
    auto pulse = [&](size_t at, double height) {
        for (long k = -8; k <= 8; ++k) {
            const long i = static_cast<long>(at) + k;
            if (i >= static_cast<long>(from) && i < static_cast<long>(to)) x[static_cast<size_t>(i)] += height * std::exp(-(k * k) / 6.0);
        }
    };
    size_t n = 0;
    for (double t = static_cast<double>(from) + 8; t + 8 < static_cast<double>(to); t += kVoicecutPeriod, ++n) {
        const size_t at = static_cast<size_t>(std::lround(t));
        s.peaks.push_back(at);
        pulse(at, 9000);
        if (echo) pulse(at + 9, n % 2 ? 9300 : 8700);
    }
    for (double v : x) s.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0))));
    return s;
}

TEST(VoicecutPitchMarks, VoicedEpochsAtThePeaksUnvoicedEveryStep) {
    const VoicecutSignal s = voicecutPulses(9000, 2000, 7000);
    const std::vector<PitchMark> marks = markPitch(s.samples, kVoicecutPeriod);
    ASSERT_FALSE(marks.empty());
    size_t voiced = 0;
    for (size_t i = 0; i < marks.size(); ++i) {
        if (i > 0) {
            ASSERT_LT(marks[i - 1].position, marks[i].position);
        }
        ASSERT_LT(marks[i].position, s.samples.size());
        if (marks[i].voiced) {
            ++voiced;
            // Every voiced mark is on a pulse's peak.
            bool onPeak = false;
            for (size_t p : s.peaks) onPeak = onPeak || std::abs(static_cast<long>(marks[i].position) - static_cast<long>(p)) <= 1;
            EXPECT_TRUE(onPeak) << marks[i].position;
        } else {
            // Unvoiced marks only over the noise and the silence (the voicing of the frames
            // where the one meets the other may go either way).
            EXPECT_TRUE(marks[i].position < 2000 + 240 || marks[i].position >= 7000 - 240) << marks[i].position;
        }
        if (i > 0 && !marks[i].voiced && !marks[i - 1].voiced) {
            EXPECT_EQ(marks[i].position - marks[i - 1].position, kUnvoicedMarkStep);
        }
    }
    // Nearly every pulse is marked (the first and last frames may be undecided).
    EXPECT_GE(voiced, s.peaks.size() - 3);
    EXPECT_EQ(marks.front().position, 0u);
    EXPECT_GE(marks.back().position, s.samples.size() - kUnvoicedMarkStep);
}

TEST(VoicecutPitchMarks, ASecondPeakInThePeriodDoesNotMakeTheMarksJump) {
    // Picking the highest peak of each period would jump between the two (periods of P - 9 and
    // P + 9); each period's length stays the flat period.
    const VoicecutSignal s = voicecutPulses(8000, 0, 8000, true);
    const std::vector<PitchMark> marks = markPitch(s.samples, kVoicecutPeriod);
    size_t periods = 0;
    for (size_t i = 1; i < marks.size(); ++i) {
        if (!marks[i - 1].voiced || !marks[i].voiced) continue;
        ++periods;
        EXPECT_NEAR(static_cast<double>(marks[i].position - marks[i - 1].position), kVoicecutPeriod, 2.0);
    }
    EXPECT_GE(periods, 45u);
}

TEST(VoicecutPitchMarks, AFixedPolarityPutsTheMarksOnThatSideOfThePeriod) {
    // Pulses whose deepest trough (half a period on) is deeper than their peak is high: left to
    // itself each stretch marks its troughs; with the voice's polarity fixed to +1, the peaks,
    // as in every other recording of the voice, so that periods line up at the joins.
    VoicecutSignal s = voicecutPulses(6000, 0, 6000);
    std::vector<int16_t> troughs(s.samples.size(), 0);
    for (size_t p : s.peaks)
        for (long k = -8; k <= 8; ++k) {
            const long i = static_cast<long>(p) + 70 + k;
            if (i >= 0 && i < static_cast<long>(troughs.size())) troughs[static_cast<size_t>(i)] = static_cast<int16_t>(-12000 * std::exp(-(k * k) / 6.0));
        }
    for (size_t i = 0; i < s.samples.size(); ++i) s.samples[i] = static_cast<int16_t>(s.samples[i] + troughs[i]);
    EXPECT_EQ(peakPolarity(s.samples), -1);
    auto onPulsePeaks = [&](const std::vector<PitchMark>& marks) {
        size_t on = 0, voiced = 0;
        for (const PitchMark& m : marks) {
            if (!m.voiced) continue;
            ++voiced;
            for (size_t p : s.peaks) on += std::abs(static_cast<long>(m.position) - static_cast<long>(p)) <= 1;
        }
        return voiced > 0 && on == voiced;
    };
    EXPECT_FALSE(onPulsePeaks(markPitch(s.samples, kVoicecutPeriod)));
    VoicingSearch fixed;
    fixed.polarity = 1;
    EXPECT_TRUE(onPulsePeaks(markPitch(s.samples, kVoicecutPeriod, fixed)));
}

TEST(VoicecutPitchMarks, SilenceAndShortSignalsAreUnvoiced) {
    for (size_t size : {0u, 1u, 79u, 81u, 1000u}) {
        SCOPED_TRACE(size);
        const std::vector<PitchMark> marks = markPitch(std::vector<int16_t>(size, 0), kVoicecutPeriod);
        EXPECT_EQ(marks.size(), (size + kUnvoicedMarkStep - 1) / kUnvoicedMarkStep);
        for (const PitchMark& m : marks) EXPECT_FALSE(m.voiced);
    }
}

TEST(VoicecutPitchMarks, AVoicelessPhonesStretchIsUnvoicedThoughItRepeats) {
    // A noise that repeats at the period, as espeak-ng's f does, over [3000, 5000): periodic
    // enough to be taken for voice, unless the stretch is said to be a voiceless phone's.
    std::vector<int16_t> samples = voicecutPulses(8000, 1000, 7000).samples;
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, 3000);
    std::vector<int16_t> grain(static_cast<size_t>(std::lround(kVoicecutPeriod)));
    for (int16_t& g : grain) g = static_cast<int16_t>(std::lround(std::clamp(noise(random), -32768.0, 32767.0)));
    for (size_t i = 3000; i < 5000; ++i) samples[i] = grain[(i - 3000) % grain.size()];
    auto voicedIn = [](const std::vector<PitchMark>& marks, size_t from, size_t to) {
        size_t n = 0;
        for (const PitchMark& m : marks) n += m.voiced && m.position >= from && m.position < to;
        return n;
    };
    EXPECT_GT(voicedIn(markPitch(samples, kVoicecutPeriod), 3200, 4800), 5u) << "taken for voice";
    VoicingSearch search;
    search.unvoiced = {{3000, 5000}};
    const std::vector<PitchMark> marks = markPitch(samples, kVoicecutPeriod, search);
    EXPECT_EQ(voicedIn(marks, 3200, 4800), 0u);
    EXPECT_GT(voicedIn(marks, 1200, 2800), 5u) << "the voice around it keeps its periods";
    EXPECT_GT(voicedIn(marks, 5200, 6800), 5u);
}

}  // namespace
}  // namespace oralix

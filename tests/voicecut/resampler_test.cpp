#include "voicecut/resampler.h"
#include "voicecut/signal_level.h"

#include <gtest/gtest.h>

#include <cmath>

namespace oralix {
namespace {

constexpr double kVoicecutPi = 3.14159265358979323846;

std::vector<int16_t> voicecutTone(double hz, int rate, size_t count, double amplitude) {
    std::vector<int16_t> x(count);
    for (size_t i = 0; i < count; ++i) x[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * kVoicecutPi * hz * i / rate)));
    return x;
}

// The level of one frequency in x[from, to) (a single DFT bin), as an amplitude.
double voicecutLevelAt(const std::vector<int16_t>& x, size_t from, size_t to, double hz, int rate) {
    double re = 0, im = 0;
    for (size_t i = from; i < to; ++i) {
        re += x[i] * std::cos(2 * kVoicecutPi * hz * i / rate);
        im += x[i] * std::sin(2 * kVoicecutPi * hz * i / rate);
    }
    return 2 * std::hypot(re, im) / static_cast<double>(to - from);
}

TEST(VoicecutResampler, AToneKeepsItsFrequencyAndLevel) {
    const Resampler resampler(22050, 16000, 7200);
    for (double hz : {110.0, 1000.0, 3150.0, 7000.0}) {
        SCOPED_TRACE(hz);
        const std::vector<int16_t> out = resampler.convert(voicecutTone(hz, 22050, 22050, 10000));
        ASSERT_EQ(out.size(), 16000u);
        // Away from the edges, where the filter meets the signal's start and end. Over 14,000
        // samples a tone off by even one hertz would lose most of its level in this bin.
        EXPECT_NEAR(voicecutLevelAt(out, 1000, 15000, hz, 16000), 10000, 100);
    }
}

TEST(VoicecutResampler, NothingAboveTheNewNyquistFoldsBack) {
    // 9 kHz and 10.5 kHz would come back as 7 kHz and 5.5 kHz without the low-pass.
    const Resampler resampler(22050, 16000, 7200);
    for (double hz : {8300.0, 9000.0, 10500.0}) {
        SCOPED_TRACE(hz);
        const std::vector<int16_t> out = resampler.convert(voicecutTone(hz, 22050, 22050, 20000));
        EXPECT_LT(rmsLevel(out, 1000, 15000), 20000 * 0.001);  // below -60 dB
    }
}

TEST(VoicecutResampler, ConstantAndEmptySignals) {
    const Resampler resampler(22050, 16000, 7200);
    EXPECT_TRUE(resampler.convert({}).empty());
    const std::vector<int16_t> out = resampler.convert(std::vector<int16_t>(4410, 1234));
    ASSERT_EQ(out.size(), 3200u);
    for (size_t i = 200; i < 3000; ++i) ASSERT_EQ(out[i], 1234) << i;
    // Full scale stays in range (the filter's ripple would overshoot without the clamp).
    const std::vector<int16_t> square = [] {
        std::vector<int16_t> x(2000);
        for (size_t i = 0; i < x.size(); ++i) x[i] = (i / 50) % 2 ? 32767 : -32768;
        return x;
    }();
    EXPECT_EQ(resampler.convert(square).size(), (2000u * 320 + 440) / 441);
}

}  // namespace
}  // namespace oralix

#include "voicecut/boundary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace oralix {
namespace {

// A 200 Hz tone at 16 kHz of the given amplitude over [from, to) added to x.
void voicecutAddTone(std::vector<int16_t>& x, size_t from, size_t to, double amplitude, double hz = 200) {
    for (size_t i = from; i < to; ++i)
        x[i] = static_cast<int16_t>(x[i] + std::lround(amplitude * std::sin(2 * 3.14159265358979 * hz * i / 16000.0 + 0.3)));
}

bool voicecutRisingZero(const std::vector<int16_t>& x, size_t p) { return p > 0 && x[p - 1] < 0 && x[p] >= 0; }

// The boundary sits on the change itself or on a rising zero crossing within a millisecond of it.
void voicecutExpectAtChange(const std::vector<int16_t>& x, size_t p, size_t change) {
    EXPECT_LE(std::abs(static_cast<long>(p) - static_cast<long>(change)), 16) << p;
    if (p != change) {
        EXPECT_TRUE(voicecutRisingZero(x, p)) << p;
    }
}

TEST(VoicecutBoundary, MovesToTheOnsetOfASoundAndItsZeroCrossing) {
    // Silence, then a loud stretch from 2000: reported 4 ms late or 4 ms early.
    std::vector<int16_t> x(6000, 0);
    voicecutAddTone(x, 2000, 6000, 8000);
    for (size_t reported : {1936u, 2064u}) {
        SCOPED_TRACE(reported);
        voicecutExpectAtChange(x, correctBoundary(x, reported), 2000);
    }
}

TEST(VoicecutBoundary, AFallInLevelIsFoundToo) {
    std::vector<int16_t> x(6000, 0);
    voicecutAddTone(x, 0, 3000, 9000);
    voicecutAddTone(x, 3000, 6000, 600);  // -23 dB: a vowel into a nasal
    voicecutExpectAtChange(x, correctBoundary(x, 3070), 3000);
}

TEST(VoicecutBoundary, WithoutAClearChangeOnlyTheZeroCrossingMoves) {
    // One level throughout (vowel to vowel): the boundary stays within a millisecond.
    std::vector<int16_t> x(6000, 0);
    voicecutAddTone(x, 0, 3000, 5000, 200);
    voicecutAddTone(x, 3000, 6000, 5000, 260);
    voicecutExpectAtChange(x, correctBoundary(x, 2500), 2500);
}

TEST(VoicecutBoundary, EdgesAndEmptySignals) {
    EXPECT_EQ(correctBoundary({}, 10), 0u);
    std::vector<int16_t> quiet(500, 0);
    EXPECT_EQ(correctBoundary(quiet, 900), 500u);  // past the end: the end
    EXPECT_EQ(correctBoundary(quiet, 3), 3u);
}

TEST(VoicecutBoundary, AStopReportedAtItsBurstTakesItsClosureBack) {
    // A vowel to 3000, the closure's silence to 3800, the burst from 3800 (reported at 3830,
    // within the burst's first milliseconds).
    std::vector<int16_t> x(6000, 0);
    voicecutAddTone(x, 0, 3000, 6000);
    for (size_t i = 3800; i < 4200; ++i) x[i] = static_cast<int16_t>((i * 7919) % 2001) - 1000;
    const size_t p = silenceStart(x, 3830, 100);
    EXPECT_GE(p, 3000u);
    EXPECT_LT(p, 3016u);
    // Never back past the limit (the previous boundary), never when the stretch before sounds.
    const size_t limited = silenceStart(x, 3830, 3500);
    EXPECT_GE(limited, 3500u);
    EXPECT_LT(limited, 3516u);
    EXPECT_EQ(silenceStart(x, 2500, 100), 2500u);
    EXPECT_EQ(silenceStart(x, 4100, 100), 4100u);  // 18 ms into the burst: no closure just before
}

}  // namespace
}  // namespace oralix

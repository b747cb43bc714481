// The join checker's two measures on made-up sounds: a step at a join counts as a click only
// beyond what the waveform around it explains, and level jumps are counted between sounding
// 10 ms frames only.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "synth/voice_joins.h"

namespace oralix {
namespace {

// A tone of the amplitude and period (in samples), n samples long.
std::vector<double> joinsTestTone(double amplitude, int period, size_t n) {
    // Each sample is amplitude·sin(2πi/period), so the largest step between neighbours is about
    // amplitude·2π/period: with amplitude 0.5 and period 50 that is about 0.063.
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = amplitude * std::sin(2 * std::numbers::pi * static_cast<double>(i) / period);
    return out;
}

// Each case gives a signal at 11025 Hz, the sample positions counted as joins, and how many of
// those joins should be clicks.
TEST(VoiceJoinsCheck, ClicksAreStepsBeyondTheWaveformAround) {
    struct Case {
        const char* what;
        std::vector<double> samples;
        std::vector<size_t> joins;
        size_t clicks;
    } cases[] = {
        {"a tone cut nowhere", joinsTestTone(0.5, 50, 1000), {0, 400}, 0},
        {"a loud tone: its own steps explain a step of their size", joinsTestTone(0.9, 10, 1000), {400}, 0},
        {"an offset of a quarter of full scale in a soft tone", [] {
             // The soft tone's own steps are at most about 0.1·2π/50 ≈ 0.013, so the 0.25 offset
             // from sample 400 is about twenty times anything its waveform explains.
             auto t = joinsTestTone(0.1, 50, 1000);
             for (size_t i = 400; i < t.size(); ++i) t[i] += 0.25;
             return t;
         }(), {400}, 1},
        {"the same step where no join is told", [] {
             // The same offset at 400, but only 200 is named as a join, so the step is expected to
             // go uncounted: only the given positions are looked at.
             auto t = joinsTestTone(0.1, 50, 1000);
             for (size_t i = 400; i < t.size(); ++i) t[i] += 0.25;
             return t;
         }(), {200}, 0},
        {"sound starting and ending at full level: steps from and to silence", std::vector<double>(500, 0.5), {0, 500}, 2},
        {"a step of two 8-bit levels in silence is dither", [] {
             std::vector<double> t(500, 0.0);
             // 2/128 ≈ 0.0156 is two steps of an 8-bit sample's 1/128 level, small enough to be
             // expected as no click even at a join.
             for (size_t i = 250; i < t.size(); ++i) t[i] = 2.0 / 128;
             return t;
         }(), {250}, 0},
        {"a join past the end is ignored", joinsTestTone(0.5, 50, 100), {1000}, 0},
    };
    // The braces build the sound from the samples and the rate of 11025 Hz; the case's text is
    // printed on failure.
    for (const auto& c : cases) EXPECT_EQ(countClicks({c.samples, 11025}, c.joins), c.clicks) << c.what;
}

// At 11025 Hz a 10 ms frame is about 110 samples, so each 550-sample part ends on the fifth frame
// boundary and 1100 samples make ten frames, 0.10 s.
TEST(VoiceJoinsCheck, LevelJumpsBetweenSoundingFrames) {
    // Concatenates the parts in order into one signal.
    auto join = [](std::initializer_list<std::vector<double>> parts) {
        std::vector<double> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // jumps is the expected count of level jumps, and seconds is the expected time of the frames
    // that sound.
    struct Case {
        const char* what;
        std::vector<double> samples;
        size_t jumps;
        double seconds;
    } cases[] = {
        {"a steady tone", joinsTestTone(0.5, 50, 1100), 0, 0.10},
        {"20 dB down at a frame boundary", join({joinsTestTone(0.5, 50, 550), joinsTestTone(0.05, 50, 550)}), 1, 0.10},
        {"10 dB down: no jump", join({joinsTestTone(0.5, 50, 550), joinsTestTone(0.16, 50, 550)}), 0, 0.10},
        {"20 dB down over two frames", join({joinsTestTone(0.5, 50, 550), joinsTestTone(0.16, 50, 110), joinsTestTone(0.05, 50, 440)}), 0, 0.10},
        {"silence between sounds is not a jump", join({joinsTestTone(0.5, 50, 550), std::vector<double>(550, 0.0), joinsTestTone(0.5, 50, 550)}), 0, 0.10},
        {"sound 40 dB down does not sound", join({joinsTestTone(0.5, 50, 550), joinsTestTone(0.005, 50, 550)}), 0, 0.05},
        {"a part frame at the end is left out", joinsTestTone(0.5, 50, 1150), 0, 0.10},
    };
    for (const auto& c : cases) {
        // From 0.5 to 0.16 and then to 0.05 is about 10 dB each, so the two-frame fall is expected
        // to count nothing, while 0.5 to 0.05 in one step (20 dB) counts one.
        LevelJumps l = measureLevelJumps({c.samples, 11025});
        EXPECT_EQ(l.jumps, c.jumps) << c.what;
        EXPECT_NEAR(l.soundingSeconds, c.seconds, 1e-9) << c.what;
    }
    // 0.9 to 0.09 is the same 20 dB ratio as 0.5 to 0.05, so the jump is expected to depend on the
    // ratio between frames, not on the absolute level.
    LevelJumps louder = measureLevelJumps({join({joinsTestTone(0.9, 50, 550), joinsTestTone(0.09, 50, 550)}), 11025});
    EXPECT_EQ(louder.jumps, 1u) << "the same jump in a louder voice";
    // With no sounding time the rate is expected to be 0.0.
    EXPECT_EQ(LevelJumps{}.perSecond(), 0.0);
}

}  // namespace
}  // namespace oralix

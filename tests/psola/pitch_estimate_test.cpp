// The pitch estimate the engine's checks measure with: the period, not one of its multiples,
// and not a formant's ripple next to it.
#include "psola/pitch_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace oralix {
namespace {

std::vector<int16_t> estimateTone(double hz, size_t size, double secondHarmonic, double ringHz) {
    std::vector<int16_t> x(size);
    for (size_t i = 0; i < size; ++i) {
        double t = static_cast<double>(i) / 16000;
        double v = std::sin(2 * std::numbers::pi * hz * t) + secondHarmonic * std::sin(4 * std::numbers::pi * hz * t);
        // A formant: a ringing restarted at every period.
        double sincePeriod = std::fmod(t, 1 / hz);
        v += 2 * std::exp(-sincePeriod * 400) * std::sin(2 * std::numbers::pi * ringHz * sincePeriod);
        x[i] = static_cast<int16_t>(std::lround(6000 * v));
    }
    return x;
}

TEST(PitchEstimate, FindsThePeriodNotItsMultiplesNorARippleBesideIt) {
    struct Case {
        const char* what;
        double hz, secondHarmonic, ringHz;
    };
    const Case cases[] = {
        {"plain", 128, 0, 700},
        {"strong second harmonic", 100, 1.5, 300},
        {"high voice, ringing formant", 230, 0.3, 2600},
        {"low voice, nasal formant", 85, 0.5, 250},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> x = estimateTone(c.hz, 640, c.secondHarmonic, c.ringHz);
        PitchEstimate e = estimatePitch(x, 16000, 60, 600);
        EXPECT_NEAR(e.hertz, c.hz, 0.01 * c.hz) << c.what;
    }
    EXPECT_EQ(estimatePitch(std::vector<int16_t>(640, 0), 16000).hertz, 0) << "silence";
    EXPECT_EQ(estimatePitch(std::vector<int16_t>(100, 1000), 16000).hertz, 0) << "too short";
}

TEST(PitchEstimate, ANasalVowelIsMeasuredAtItsPeriod) {
    // 40 ms of the natural voice's "im" of "fim", made at 127.5 Hz: a ripple at lag 120
    // (133 Hz) came within 10 % of the true peak at lag 125.
    std::ifstream in(std::string(ORALIX_TEST_SOURCE_DIR) + "/psola/nasal_vowel_128hz.raw", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 1280u);
    std::vector<int16_t> x(bytes.size() / 2);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    EXPECT_NEAR(estimatePitch(x, 16000, 60, 600).hertz, 127.5, 2.5);
}

}  // namespace
}  // namespace oralix

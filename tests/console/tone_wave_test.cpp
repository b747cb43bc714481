// The looping tone: its header, its length on whole periods and its square wave.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/little_endian.h"

#include "console/tone_wave.h"

namespace oralix {
namespace {

uint32_t u32(const std::string& w, size_t at) { return readLe32(w.data() + at); }

TEST(ToneWave, HeaderAndLengthEndOnAWholePeriod) {
    for (int hz : {100, 400, 800, 1600, 1000}) {
        std::string w = buildToneWave(hz);
        int period = 11025 / hz;
        ASSERT_GE(w.size(), 44u) << hz;
        uint32_t data = u32(w, 40);
        EXPECT_EQ(w.size(), 44 + data) << hz;
        EXPECT_EQ(u32(w, 4), data + 36) << hz;
        EXPECT_EQ(w.substr(0, 4), "RIFF");
        EXPECT_EQ(w.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(u32(w, 24), 11025u);
        // The data length is the first period start that no longer fits.
        int64_t k = 0;
        while (44 + k * 11025 / hz <= 11025 - period) ++k;
        EXPECT_EQ(data, static_cast<uint32_t>(k * 11025 / hz)) << hz;
        EXPECT_EQ(static_cast<unsigned char>(w[44 + data - 1]), 128) << hz;
    }
}

TEST(ToneWave, SquareWaveSamples) {
    // Period 11 samples, half 5: 96 from 0 to 5, then 160 from 5 to 11, which the next period
    // (at floor(11025 / 1000) = 11) overwrites with 96 again.
    std::string w = buildToneWave(1000);
    const auto* s = reinterpret_cast<const unsigned char*>(w.data()) + 44;
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(s[i], 96) << i;
    for (int i = 5; i <= 10; ++i) EXPECT_EQ(s[i], 160) << i;
    EXPECT_EQ(s[11], 96);
    EXPECT_TRUE(buildToneWave(0).empty());
}

}  // namespace
}  // namespace oralix

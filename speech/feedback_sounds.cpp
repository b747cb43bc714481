// The tick and the edge tone.
#include "speech/feedback_sounds.h"

#include <random>

#include "base/wave_file.h"

namespace oralix {

std::string buildTickWave(uint32_t seed) {
    // A seed of 0 is used as 1, so seeds 0 and 1 give the same tick.
    std::minstd_rand noise(seed == 0 ? 1 : seed);
    std::uniform_int_distribution<int> draw(0, 59);
    std::string wave = pcmWaveHeader(11025, 8, 1, 256);
    // Unsigned 8-bit samples rest at 128, so the noise lies from 128 to 187, and 64 + 192 samples
    // fill the 256 that the header declares.
    for (int i = 0; i < 64; ++i) wave += static_cast<char>(128 + draw(noise));
    wave.append(192, static_cast<char>(128));
    return wave;
}

std::string buildEdgeWave() {
    // One period is 8 samples: 11025 / 8 ≈ 1378 Hz.
    static constexpr uint8_t kPattern[8] = {128, 112, 96, 80, 64, 80, 96, 112};
    std::string wave = pcmWaveHeader(11025, 8, 1, 512);
    for (int i = 0; i < 512; ++i) wave += static_cast<char>(kPattern[i % 8]);
    wave.back() = static_cast<char>(128);
    return wave;
}

}  // namespace oralix

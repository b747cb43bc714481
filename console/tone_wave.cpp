// Building the looping tone.
#include "console/tone_wave.h"

#include <cstdint>

#include "base/wave_file.h"

namespace oralix {

namespace {
constexpr int kRate = 11025;
constexpr int kHeader = 44;
constexpr int kBuffer = 11071;
}  // namespace

std::string buildToneWave(int hertz) {
    if (hertz <= 0) return {};
    std::string w(kBuffer, '\0');  // header room and samples
    int period = kRate / hertz;
    int half = period / 2;
    // Periods start at floor(k * rate / f) as long as a whole one still fits; each overwrites the
    // last sample of the one before.
    int64_t offset = 0;
    for (int64_t k = 0;; ++k) {
        offset = k * kRate / hertz;
        if (kHeader + offset > kRate - period) break;
        for (int i = 0; i <= half; ++i) w[static_cast<size_t>(kHeader + offset + i)] = static_cast<char>(96);
        for (int i = 0; i <= period - half; ++i) w[static_cast<size_t>(kHeader + offset + half + i)] = static_cast<char>(160);
    }
    auto dataLength = static_cast<uint32_t>(offset);
    if (dataLength > 0) w[kHeader + dataLength - 1] = static_cast<char>(128);
    w.replace(0, kHeader, pcmWaveHeader(kRate, 8, 1, dataLength));
    w.resize(kHeader + dataLength);
    return w;
}

}  // namespace oralix

// Building the looping tone.
#include "console/tone_wave.h"

#include <cstdint>

namespace oralix {

namespace {
constexpr int kRate = 11025;
constexpr int kHeader = 44;
constexpr int kBuffer = 11071;

void put32(std::string& w, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) w[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put16(std::string& w, size_t at, uint16_t v) {
    w[at] = static_cast<char>(v & 0xFF);
    w[at + 1] = static_cast<char>(v >> 8);
}
}  // namespace

std::string buildToneWave(int hertz) {
    if (hertz <= 0) return {};
    std::string w(kBuffer, '\0');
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
    w.replace(0, 4, "RIFF");
    put32(w, 4, dataLength + 36);
    w.replace(8, 8, "WAVEfmt ");
    put32(w, 16, 16);
    put16(w, 20, 1);      // PCM
    put16(w, 22, 1);      // mono
    put32(w, 24, kRate);  // samples per second
    put32(w, 28, kRate);  // bytes per second
    put16(w, 32, 1);      // block alignment
    put16(w, 34, 8);      // bits per sample
    w.replace(36, 4, "data");
    put32(w, 40, dataLength);
    w.resize(kHeader + dataLength);
    return w;
}

}  // namespace oralix

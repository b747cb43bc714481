// Playing the looping tone.
#include "console/tone_player.h"

#include <algorithm>
#include <string>

#include "console/tone_wave.h"

namespace oralix {

void TonePlayer::tone(int hertz, int milliseconds) {
    std::string wave = buildToneWave(hertz);
    // Nothing plays for a wave of only its 44-byte header, a length of zero or less, or a device
    // that will not open at 11,025 Hz, 8-bit mono.
    if (wave.size() <= 44 || milliseconds <= 0 || device_.open({11025, 8, 1}) != 0) return;
    // The wave repeats for as long as the tone lasts.
    const auto* loop = reinterpret_cast<const uint8_t*>(wave.data()) + 44;
    size_t period = wave.size() - 44;
    // For 100 ms this is 1102 samples: whole periods repeated, with the last copy cut short.
    size_t total = static_cast<size_t>(11025) * static_cast<size_t>(milliseconds) / 1000;
    std::string samples;
    samples.reserve(total);
    while (samples.size() < total)
        samples.append(reinterpret_cast<const char*>(loop), std::min(period, total - samples.size()));
    // The samples go to the device in chunks of at most 8192 bytes.
    for (size_t at = 0; at < samples.size(); at += 8192)
        device_.write(reinterpret_cast<const uint8_t*>(samples.data()) + at, std::min<size_t>(8192, samples.size() - at));
    // The sleep covers the tone's length before the device is reset.
    clock_.sleepMs(milliseconds);
    device_.reset();
}

}  // namespace oralix

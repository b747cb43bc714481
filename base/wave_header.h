// The 44-byte header of a PCM wave file.
#pragma once

#include <cstdint>
#include <string>

#include "base/little_endian.h"

namespace oralix {

inline std::string pcmWaveHeader(int rate, int bits, int channels, uint32_t dataLength) {
    std::string h = "RIFF";
    appendLe32(h, dataLength + 36);
    h += "WAVEfmt ";
    appendLe32(h, 16);
    appendLe16(h, 1);  // PCM
    appendLe16(h, static_cast<uint16_t>(channels));
    appendLe32(h, static_cast<uint32_t>(rate));
    appendLe32(h, static_cast<uint32_t>(rate * channels * bits / 8));  // bytes per second
    appendLe16(h, static_cast<uint16_t>(channels * bits / 8));         // block alignment
    appendLe16(h, static_cast<uint16_t>(bits));
    h += "data";
    appendLe32(h, dataLength);
    return h;
}

}  // namespace oralix

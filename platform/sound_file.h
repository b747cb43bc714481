// Media files decoded to samples with libsndfile: WAV, FLAC, OGG and MP3.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oralix {

// Interleaved signed 16-bit samples.
struct DecodedSound {
    int rate = 0, channels = 0;
    std::vector<int16_t> samples;
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Decodes the whole file (a host path); false with a reason when it cannot be read or decoded.
bool decodeSoundFile(const std::string& path, DecodedSound& out, std::string& error);

}  // namespace oralix

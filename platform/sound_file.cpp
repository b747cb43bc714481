// Decoding through libsndfile.
#include "platform/sound_file.h"

#include <sndfile.h>

#include "base/wave_file.h"

namespace oralix {

bool decodeSoundFile(const std::string& path, DecodedSound& out, std::string& error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        error = sf_strerror(nullptr);
        return false;
    }
    // Channels and rate a sound device can take (the same limits as every wave the program
    // plays); the rest is refused rather than guessed at. Samples are decoded to 16 bits.
    error = waveFormatProblem(info.samplerate, info.channels, 16);
    if (!error.empty()) {
        sf_close(f);
        return false;
    }
    out.rate = info.samplerate;
    out.channels = info.channels;
    out.samples.clear();
    constexpr sf_count_t kChunk = 16384;
    std::vector<int16_t> chunk(static_cast<size_t>(kChunk) * static_cast<size_t>(info.channels));
    for (;;) {
        sf_count_t got = sf_readf_short(f, chunk.data(), kChunk);
        if (got <= 0) break;
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
    }
    sf_close(f);
    return true;
}

}  // namespace oralix

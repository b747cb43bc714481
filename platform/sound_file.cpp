// Decoding through libsndfile.
#include "platform/sound_file.h"

#include <sndfile.h>

namespace oralix {

bool decodeSoundFile(const std::string& path, DecodedSound& out, std::string& error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        error = sf_strerror(nullptr);
        return false;
    }
    // Channels and rate a sound device can take; the rest is refused rather than guessed at.
    if (info.channels < 1 || info.channels > 8 || info.samplerate < 1000 || info.samplerate > 384000) {
        sf_close(f);
        error = "unsupported sound format";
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

// WAV decoding through the one RIFF reader (base/wave_file), samples converted to 16 bits.
#include "platform/wave_decoding.h"

#include <cmath>
#include <cstring>

#include "base/little_endian.h"
#include "base/text.h"
#include "base/wave_file.h"

namespace oralix {

namespace {

int16_t fromFloat(double x) {
    if (!(x == x)) return 0;  // NaN is silence
    double scaled = std::round(x * 32767.0);
    if (scaled > 32767.0) return 32767;
    if (scaled < -32768.0) return -32768;
    return static_cast<int16_t>(scaled);
}

// One sample at p in the layout's encoding, as a signed 16-bit value (the top 16 bits of a
// wider integer sample).
int16_t sampleAt(const char* p, const WaveLayout& f) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    if (f.floating) {
        if (f.bits == 32) {
            uint32_t raw = readLe32(p);
            float x;
            std::memcpy(&x, &raw, sizeof x);
            return fromFloat(x);
        }
        // The 64-bit double is built from two little-endian 32-bit reads, the low word first, and
        // then reinterpreted through memcpy.
        uint64_t raw = readLe32(p) | static_cast<uint64_t>(readLe32(p + 4)) << 32;
        double x;
        std::memcpy(&x, &raw, sizeof x);
        return fromFloat(x);
    }
    switch (f.bits) {
        // 8-bit PCM is unsigned around 128, so byte 0 gives -32768, 128 gives 0 and 255 gives
        // 32512.
        case 8: return static_cast<int16_t>((u[0] - 128) * 256);
        case 16: return static_cast<int16_t>(readLe16(p));
        // The lowest byte is dropped to keep the top 16 bits; the 32-bit case below skips its two
        // lowest bytes the same way.
        case 24: return static_cast<int16_t>(u[1] | u[2] << 8);
        default: return static_cast<int16_t>(u[2] | u[3] << 8);  // 32
    }
}

}  // namespace

bool looksLikeWave(std::string_view head) {
    // Bytes 4 to 7, the RIFF size, are not checked.
    return head.size() >= 12 && equalsUpper(head.substr(0, 4), "RIFF") && equalsUpper(head.substr(8, 4), "WAVE");
}

bool decodeWaveBytes(std::string_view bytes, DecodedSound& out, std::string& reason) {
    WaveView wave;
    if (!parseWave(bytes, wave, reason, WaveSamples::PcmOrFloat)) return false;
    if (!wave.complete) {
        reason = std::string(kWaveDataCutShort) + " (" + decimal(static_cast<int64_t>(wave.samples.size())) + " de " +
                 decimal(wave.layout.dataLength) + " bytes)";
        return false;
    }
    const WaveLayout& f = wave.layout;
    const size_t width = static_cast<size_t>(f.bits / 8);
    const size_t frameBytes = width * static_cast<size_t>(f.channels);
    // For 16-bit stereo a frame is 4 bytes, so 10 data bytes give 2 frames and 4 samples, and the
    // 2 trailing bytes are left out.
    const size_t count = wave.samples.size() / frameBytes * static_cast<size_t>(f.channels);  // whole frames only
    out.rate = f.rate;
    out.channels = f.channels;
    out.samples.resize(count);
    // Samples are interleaved, so stepping by width alone walks every channel in turn.
    for (size_t i = 0; i < count; ++i) out.samples[i] = sampleAt(wave.samples.data() + i * width, f);
    return true;
}

}  // namespace oralix

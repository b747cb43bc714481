// Reading and writing RIFF WAVE headers.
#include "base/wave_file.h"

#include <algorithm>
#include <cstring>

#include "base/little_endian.h"
#include "base/text.h"

namespace oralix {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// A plain format chunk ends with bits per sample at 16 bytes; the extensible one is 40, with its
// sub-format code at offset 24 and the fixed GUID tail after it.
constexpr size_t kPlainFormatSize = 16;
constexpr size_t kExtensibleFormatSize = 40;
// The sub-format of an extensible format chunk: a GUID whose first two bytes are the format
// code and whose other fourteen are always these.
constexpr char kSubFormatTail[14] = {0, 0, 0, 0, 0x10, 0, char(0x80), 0, 0, char(0xAA), 0, 0x38, char(0x9B), 0x71};

// Only the file's bytes are upper-cased, so tag must be given in capitals, "FMT " with its blank.
bool tagIs(const char* p, const char* tag) {
    for (int i = 0; i < 4; ++i)
        if (asciiUpperChar(p[i]) != tag[i]) return false;
    return true;
}

// The format chunk's content (at least 16 bytes, 40 when extensible) into the layout.
bool takeFormat(const char* f, size_t size, WaveSamples accepted, WaveLayout& out, std::string& reason) {
    // f holds size bytes, at least 16; for an extensible chunk the code read at offset 24 replaces
    // 0xFFFE before the PCM test.
    uint16_t code = readLe16(f);
    if (code == kFormatExtensible) {
        if (size < kExtensibleFormatSize) {
            reason = "bloco de formato extens\xEDvel de " + decimal(static_cast<int64_t>(size)) + " bytes: curto demais";
            return false;
        }
        code = readLe16(f + 24);
        if (std::memcmp(f + 26, kSubFormatTail, sizeof kSubFormatTail) != 0) {
            reason = "formato extens\xEDvel com um subformato desconhecido";
            return false;
        }
    }
    // Float samples are taken only when the caller accepts them; otherwise the float code is
    // refused as not PCM, like any other code.
    bool floating = code == kFormatFloat && accepted == WaveSamples::PcmOrFloat;
    if (code != kFormatPcm && !floating) {
        reason = "n\xE3o \xE9 PCM (formato " + decimal(code) + ")";
        return false;
    }
    int64_t channels = readLe16(f + 2), rate = readLe32(f + 4), bits = readLe16(f + 14);
    if (floating && bits != 32 && bits != 64) {
        reason = "amostras de ponto flutuante de " + decimal(bits) + " bits (s\xE3o lidas as de 32 ou 64)";
        return false;
    }
    // Float samples are range-checked as 32 bits so that 64-bit ones pass; out.bits still keeps
    // 64.
    reason = waveFormatProblem(rate, channels, floating ? 32 : bits);
    if (!reason.empty()) return false;
    out.floating = floating;
    out.rate = static_cast<int>(rate);
    out.channels = static_cast<int>(channels);
    out.bits = static_cast<int>(bits);
    return true;
}

// The bytes of a wave held in memory.
class MemoryBytes : public WaveByteSource {
public:
    explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
    // Clamps n to the bytes left, so at_ never passes the end and a short count marks it.
    size_t read(char* into, size_t n) override {
        n = std::min(n, bytes_.size() - at_);
        std::memcpy(into, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }
    // Refuses to pass the end, so a chunk that runs past the bytes is reported at the skip rather
    // than by a later short read.
    bool skip(uint64_t n) override {
        if (n > bytes_.size() - at_) return false;
        at_ += static_cast<size_t>(n);
        return true;
    }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

}  // namespace

std::string waveFormatProblem(int64_t rate, int64_t channels, int64_t bits) {
    if (rate < kMinWaveRate || rate > kMaxWaveRate)
        return "taxa de amostragem " + decimal(rate) + " fora dos limites (" + decimal(kMinWaveRate) + "-" + decimal(kMaxWaveRate) + ")";
    if (channels < 1 || channels > kMaxWaveChannels)
        return decimal(channels) + " canais: fora dos limites (1-" + decimal(kMaxWaveChannels) + ")";
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return decimal(bits) + " bits por amostra (s\xE3o tocados 8, 16, 24 ou 32)";
    return "";
}

bool readWaveHeader(WaveByteSource& in, WaveLayout& out, std::string& reason, WaveSamples accepted) {
    char head[12];
    size_t got = in.read(head, sizeof head);
    // RIFF is tested once four bytes are there and WAVE only on a full header, so a 6-byte file
    // starting "RIFF" is reported as ending inside the header, not as a non-wave.
    if (got >= 4 && (!tagIs(head, "RIFF") || (got == sizeof head && !tagIs(head + 8, "WAVE")))) {
        reason = "n\xE3o \xE9 um arquivo RIFF WAVE";
        return false;
    }
    if (got < sizeof head) {
        reason = "o arquivo termina dentro do cabe\xE7" "alho RIFF";
        return false;
    }
    uint64_t at = sizeof head;
    bool haveFormat = false;
    for (;;) {
        char chunk[8];
        got = in.read(chunk, sizeof chunk);
        // No bytes at a chunk boundary is the end of the file; the reason depends on whether a
        // format chunk was seen.
        if (got == 0) {
            reason = haveFormat ? "sem bloco de dados" : "sem bloco de formato";
            return false;
        }
        if (got < sizeof chunk) {
            reason = "o arquivo termina dentro do cabe\xE7" "alho de um bloco";
            return false;
        }
        at += sizeof chunk;
        uint32_t size = readLe32(chunk + 4);
        if (tagIs(chunk, "DATA")) {
            if (!haveFormat) {
                reason = "o bloco de dados vem antes do bloco de formato";
                return false;
            }
            // The source now stands at the first sample; dataLength is the declared length and may
            // exceed what the file holds.
            out.dataOffset = at;
            out.dataLength = size;
            return true;
        }
        uint64_t skip = size + (size & 1u);  // a chunk of odd size is followed by a pad byte
        // Only the first fmt chunk is read; a later one is skipped like any other chunk.
        if (tagIs(chunk, "FMT ") && !haveFormat) {
            if (size < kPlainFormatSize) {
                reason = "bloco de formato de " + decimal(static_cast<int64_t>(size)) + " bytes: curto demais";
                return false;
            }
            char format[kExtensibleFormatSize];
            // At most 40 bytes are read and the rest skipped: size 50 reads 40 and skips 10; size
            // 17 reads 17 and skips only its pad byte.
            size_t wanted = std::min<size_t>(size, sizeof format);
            if (in.read(format, wanted) != wanted) {
                reason = "o arquivo termina dentro do bloco de formato";
                return false;
            }
            // takeFormat gets the count actually read, so an extensible chunk under 40 bytes is
            // refused there.
            if (!takeFormat(format, wanted, accepted, out, reason)) return false;
            haveFormat = true;
            at += wanted;
            skip -= wanted;
        }
        if (!in.skip(skip)) {
            reason = "o arquivo termina dentro de um bloco antes dos dados";
            return false;
        }
        at += skip;
    }
}

bool parseWave(std::string_view bytes, WaveView& out, std::string& reason, WaveSamples accepted) {
    MemoryBytes in(bytes);
    if (!readWaveHeader(in, out.layout, reason, accepted)) return false;
    // The header was read from these same bytes, so dataOffset is at most their size and available
    // cannot wrap.
    size_t available = bytes.size() - static_cast<size_t>(out.layout.dataOffset);
    // The samples are cut to what is there, with complete false when the chunk declares more.
    out.complete = out.layout.dataLength <= available;
    out.samples = bytes.substr(static_cast<size_t>(out.layout.dataOffset), std::min<size_t>(out.layout.dataLength, available));
    return true;
}

bool parseSpeechRecording(std::string_view bytes, WaveView& out, std::string& reason) {
    if (!parseWave(bytes, out, reason)) return false;
    const WaveLayout& f = out.layout;
    // Float samples were already refused by parseWave's default Pcm; only 11,025 Hz, 8-bit, mono
    // passes.
    if (f.rate != kSpeechRate || f.bits != 8 || f.channels != 1) {
        reason = decimal(f.rate) + " Hz, " + decimal(f.bits) + " bits, " + decimal(f.channels) + " canais em vez de 11025 Hz, 8 bits, mono";
        return false;
    }
    return true;
}

std::string pcmWaveHeader(int rate, int bits, int channels, uint32_t dataLength) {
    std::string h = "RIFF";
    // The RIFF size counts everything after its own 8 bytes: the 36 header bytes that follow plus
    // the samples.
    appendLe32(h, dataLength + 36);
    h += "WAVEfmt ";
    appendLe32(h, 16);
    appendLe16(h, kFormatPcm);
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

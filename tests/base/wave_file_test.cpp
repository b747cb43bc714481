// The WAVE reader over a set of odd files: format chunks of several sizes, the extensible
// format, odd chunks and their pad bytes, chunks before and after the data, files cut short,
// and formats out of range.
#include "base/wave_file.h"

#include <gtest/gtest.h>

#include <string>

#include "base/little_endian.h"

namespace oralix {
namespace {

using namespace std::string_literals;

// Gives the four little-endian bytes of a value, the form of every RIFF length field built here.
std::string waveLe32(uint32_t v) {
    std::string s;
    appendLe32(s, v);
    return s;
}

// A chunk: name, length, body and the pad byte of an odd body.
std::string waveChunk(const std::string& name, const std::string& body) {
    // The length field counts the body only, never the pad: "xyz" becomes name, length 3, "xyz"
    // and one zero byte, 12 bytes in all, so a reader that skips by the length alone lands one
    // byte short.
    return name + waveLe32(static_cast<uint32_t>(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

// A format chunk's body: 16 bytes, then `extra` more (18: cbSize 0; 40: extensible fields).
std::string waveFormatBody(uint16_t tag, int channels, uint32_t rate, int bits, size_t extra = 0, uint16_t subFormat = 1) {
    // Byte rate and block align are derived from the layout, e.g. 22050 Hz, 2 channels, 16 bits
    // gives 88200 and 4. Only `extra` of 2 or 24 adds bytes; any other value leaves the plain
    // 16-byte body.
    std::string f;
    appendLe16(f, tag);
    appendLe16(f, static_cast<uint16_t>(channels));
    appendLe32(f, rate);
    appendLe32(f, rate * static_cast<uint32_t>(channels * bits / 8));
    appendLe16(f, static_cast<uint16_t>(channels * bits / 8));
    appendLe16(f, static_cast<uint16_t>(bits));
    if (extra == 2) appendLe16(f, 0);
    // cbSize 22, valid bits, channel mask, the two-byte sub-format code and the 14 fixed bytes
    // after it bring the body to 16 + 2 + 22 = 40 bytes.
    if (extra == 24) {
        appendLe16(f, 22);
        appendLe16(f, static_cast<uint16_t>(bits));  // valid bits
        appendLe32(f, 3);                            // front left and right
        appendLe16(f, subFormat);
        f += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    return f;
}

// The RIFF size counts "WAVE" plus the chunks, hence the 4.
std::string waveRiff(const std::string& chunks) { return "RIFF" + waveLe32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

// 11025 Hz, mono, 8-bit PCM: the same values as Case's defaults, so cases using this chunk need
// not state a layout.
const std::string kWavePcm = waveChunk("fmt ", waveFormatBody(1, 1, 11025, 8));

TEST(WaveFile, OddFiles) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* samples;  // nullptr: refused
        const char* reason;   // a part of the reason given
        // Only accepted cases with another layout spell these out; refused cases never read them.
        int rate = 11025, channels = 1, bits = 8;
    };
    // Its body has even length, so the chunk has no pad byte; the reader has to skip it whole both
    // before and after the data chunk.
    const std::string list = waveChunk("LIST", "INFOISFT" + waveLe32(5) + "oralx\0"s);
    const Case cases[] = {
        {"plain", waveRiff(kWavePcm + waveChunk("data", "abcd")), "abcd", ""},
        {"format chunk of 18 bytes", waveRiff(waveChunk("fmt ", waveFormatBody(1, 2, 22050, 16, 2)) + waveChunk("data", "abcd")), "abcd", "", 22050, 2, 16},
        {"extensible, 40 bytes", waveRiff(waveChunk("fmt ", waveFormatBody(0xFFFE, 2, 48000, 24, 24)) + waveChunk("data", "abcdef")), "abcdef", "", 48000, 2, 24},
        {"odd data chunk: the pad byte is no sample", waveRiff(kWavePcm + waveChunk("data", "abc")), "abc", ""},
        {"odd chunk and its pad byte before the data", waveRiff(kWavePcm + waveChunk("junk", "xyz") + waveChunk("data", "ab")), "ab", ""},
        {"LIST before the data", waveRiff(kWavePcm + list + waveChunk("data", "ab")), "ab", ""},
        {"LIST after the data", waveRiff(kWavePcm + waveChunk("data", "ab") + list), "ab", ""},
        {"a chunk before the format", waveRiff(waveChunk("bext", "b") + kWavePcm + waveChunk("data", "ab")), "ab", ""},
        {"names in another case", waveRiff(waveChunk("FMT ", waveFormatBody(1, 1, 11025, 8)) + waveChunk("DATA", "ab")), "ab", ""},
        // A data chunk cut short gives what is there (see `complete`).
        {"data chunk cut short", waveRiff(kWavePcm + "data" + waveLe32(100) + "abcdefghij"), "abcdefghij", ""},
        {"header cut short", waveRiff(kWavePcm + waveChunk("data", "ab")).substr(0, 30), nullptr, "termina dentro"},
        {"RIFF header cut short", "RIFF\x10\0\0"s, nullptr, "termina dentro do cabe\xE7" "alho RIFF"},
        {"chunk header cut short", waveRiff(kWavePcm + "dat"), nullptr, "termina dentro do cabe\xE7" "alho de um bloco"},
        {"chunk before the data longer than the file", waveRiff(kWavePcm + "LIST" + waveLe32(0x7FFFFFFF) + "x"), nullptr, "termina dentro de um bloco"},
        {"no data chunk", waveRiff(kWavePcm + list), nullptr, "sem bloco de dados"},
        {"no format chunk", waveRiff(list), nullptr, "sem bloco de formato"},
        {"data before the format", waveRiff(waveChunk("data", "ab") + kWavePcm), nullptr, "antes do bloco de formato"},
        {"not RIFF", "RIFX" + waveRiff(kWavePcm + waveChunk("data", "ab")).substr(4), nullptr, "n\xE3o \xE9 um arquivo RIFF WAVE"},
        {"RIFF but no WAVE", "RIFF" + waveLe32(20) + "AVI " + kWavePcm, nullptr, "n\xE3o \xE9 um arquivo RIFF WAVE"},
        {"format chunk of 14 bytes", waveRiff(waveChunk("fmt ", waveFormatBody(1, 1, 11025, 8).substr(0, 14)) + waveChunk("data", "ab")), nullptr, "de 14 bytes: curto demais"},
        {"extensible in 18 bytes", waveRiff(waveChunk("fmt ", waveFormatBody(0xFFFE, 1, 11025, 8, 2)) + waveChunk("data", "ab")), nullptr, "extens\xEDvel de 18 bytes: curto demais"},
        {"extensible, float", waveRiff(waveChunk("fmt ", waveFormatBody(0xFFFE, 1, 11025, 32, 24, 3)) + waveChunk("data", "ab")), nullptr, "n\xE3o \xE9 PCM (formato 3)"},
        {"A-law", waveRiff(waveChunk("fmt ", waveFormatBody(6, 1, 8000, 8)) + waveChunk("data", "ab")), nullptr, "n\xE3o \xE9 PCM (formato 6)"},
        {"absurd rate", waveRiff(waveChunk("fmt ", waveFormatBody(1, 1, 2000000000, 8)) + waveChunk("data", "ab")), nullptr, "taxa de amostragem 2000000000"},
        {"rate above 2^31", waveRiff(waveChunk("fmt ", waveFormatBody(1, 1, 0xFFFFFFF0u, 8)) + waveChunk("data", "ab")), nullptr, "taxa de amostragem 4294967280"},
        {"rate 0", waveRiff(waveChunk("fmt ", waveFormatBody(1, 1, 0, 8)) + waveChunk("data", "ab")), nullptr, "taxa de amostragem 0"},
        {"no channels", waveRiff(waveChunk("fmt ", waveFormatBody(1, 0, 11025, 8)) + waveChunk("data", "ab")), nullptr, "0 canais"},
        {"nine channels", waveRiff(waveChunk("fmt ", waveFormatBody(1, 9, 11025, 8)) + waveChunk("data", "ab")), nullptr, "9 canais"},
        {"12 bits", waveRiff(waveChunk("fmt ", waveFormatBody(1, 1, 11025, 12)) + waveChunk("data", "ab")), nullptr, "12 bits"},
        {"empty", "", nullptr, "termina dentro do cabe\xE7" "alho RIFF"},
    };
    for (const Case& c : cases) {
        WaveView w;
        std::string reason;
        bool ok = parseWave(c.bytes, w, reason);
        // An empty reason in an accepted case is never checked; for a refusal only a part of the
        // reason must appear, so wording around it may change.
        if (!c.samples) {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
            continue;
        }
        // ASSERT rather than EXPECT: once an expected file is refused, w holds nothing worth
        // comparing.
        ASSERT_TRUE(ok) << c.what << ": " << reason;
        EXPECT_EQ(w.samples, c.samples) << c.what;
        // Only the cut-short case declares 100 data bytes while 10 follow; every other accepted
        // file must report itself complete.
        EXPECT_EQ(w.complete, std::string_view(c.what) != "data chunk cut short") << c.what;
        EXPECT_EQ(w.layout.rate, c.rate) << c.what;
        EXPECT_EQ(w.layout.channels, c.channels) << c.what;
        EXPECT_EQ(w.layout.bits, c.bits) << c.what;
        // dataOffset must index the caller's bytes, not a copy: for "plain" that is 12 (RIFF
        // header) + 24 (format chunk) + 8 (data header) = 44.
        EXPECT_EQ(c.bytes.substr(w.layout.dataOffset, w.samples.size()), c.samples) << c.what;
    }
}

TEST(WaveFile, TheProgramsOwnHeaderReadsBack) {
    // A 44-byte header, with the data length given as 4, followed by the four sample bytes: 48 in
    // all.
    std::string wave = pcmWaveHeader(22050, 16, 2, 4) + "abcd";
    ASSERT_EQ(wave.size(), 48u);
    WaveView w;
    std::string reason;
    ASSERT_TRUE(parseWave(wave, w, reason)) << reason;
    // The samples start right after the header, at 44, with nothing between.
    EXPECT_EQ(w.layout.dataOffset, 44u);
    EXPECT_EQ(w.samples, "abcd");
    // Offset 28 holds the byte rate: 22050 samples a second, times 2 channels, times 2 bytes each.
    EXPECT_EQ(readLe32(wave.data() + 28), 22050u * 4) << "bytes per second";

    // Recordings joined into speech must be 11,025 Hz, 8 bits, mono.
    EXPECT_FALSE(parseSpeechRecording(wave, w, reason));
    // The refusal names the layout it found, so the user learns why the recording could not be
    // joined.
    EXPECT_NE(reason.find("22050 Hz, 16 bits, 2 canais"), std::string::npos) << reason;
    // The same header with 11025 Hz, 8 bits and one channel, carrying two sample bytes, is
    // accepted.
    EXPECT_TRUE(parseSpeechRecording(pcmWaveHeader(11025, 8, 1, 2) + "ab", w, reason)) << reason;
}

}  // namespace
}  // namespace oralix

// The program's own WAV decoder: every sample encoding to 16 bits, chunks it must pass over,
// and the files it must refuse with their reason.
#include "platform/wave_decoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "base/wave_file.h"

namespace oralix {
namespace {

struct DecodingWaveSpec {
    uint16_t code = 1;  // 1 PCM, 3 float, 0xFFFE extensible (sub-format `subCode`)
    uint16_t subCode = 1;
    int channels = 1, rate = 8000, bits = 16;
    std::string data{};
    std::string before{};  // whole chunks between "fmt " and "data"
    int64_t declaredData = -1;  // the data chunk's declared length; -1: the data's own
};

std::string decodingWave(const DecodingWaveSpec& w) {
    std::string fmt;
    appendLe16(fmt, w.code);
    appendLe16(fmt, static_cast<uint16_t>(w.channels));
    appendLe32(fmt, static_cast<uint32_t>(w.rate));
    appendLe32(fmt, static_cast<uint32_t>(w.rate * w.channels * w.bits / 8));
    appendLe16(fmt, static_cast<uint16_t>(w.channels * w.bits / 8));
    appendLe16(fmt, static_cast<uint16_t>(w.bits));
    if (w.code == 0xFFFE) {
        appendLe16(fmt, 22);
        appendLe16(fmt, static_cast<uint16_t>(w.bits));
        appendLe32(fmt, 0);
        appendLe16(fmt, w.subCode);
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string body = "WAVEfmt ";
    appendLe32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt + w.before + "data";
    appendLe32(body, static_cast<uint32_t>(w.declaredData >= 0 ? w.declaredData : static_cast<int64_t>(w.data.size())));
    body += w.data;
    std::string file = "RIFF";
    appendLe32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

std::string waveLe16s(std::initializer_list<int16_t> v) {
    std::string s;
    for (int16_t x : v) appendLe16(s, static_cast<uint16_t>(x));
    return s;
}
std::string waveLe32s(std::initializer_list<uint32_t> v) {
    std::string s;
    for (uint32_t x : v) appendLe32(s, x);
    return s;
}
// IEEE samples of float (32 bits) or double (64 bits), little-endian.
template <class Real>
std::string waveReals(std::initializer_list<Real> v) {
    std::string s;
    for (Real x : v) {
        char bytes[sizeof x];
        std::memcpy(bytes, &x, sizeof x);  // the host is little-endian, as WAV is
        s.append(bytes, sizeof x);
    }
    return s;
}

struct DecodingCase {
    const char* name;
    DecodingWaveSpec wave;
    int channels;
    std::vector<int16_t> samples;
};

TEST(WaveDecoding, EveryEncodingBecomesSixteenBitSamples) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const DecodingCase cases[] = {
        {"8-bit unsigned", {.bits = 8, .data = std::string("\x00\x80\xFF", 3)}, 1, {-32768, 0, 32512}},
        {"16-bit stereo", {.channels = 2, .data = waveLe16s({1, -2, 32767, -32768})}, 2, {1, -2, 32767, -32768}},
        {"24-bit keeps the top 16 bits", {.bits = 24, .data = std::string("\x56\x34\x12\xFF\xFF\xFF\x00\x00\x80", 9)}, 1, {0x1234, -1, -32768}},
        {"32-bit integer", {.bits = 32, .data = waveLe32s({0x7FFFFFFFu, 0x80000000u, 0x00010000u})}, 1, {32767, -32768, 1}},
        {"32-bit float, clipped, NaN silent", {.code = 3, .bits = 32, .data = waveReals<float>({1.0f, -1.0f, 0.5f, 2.0f, -2.0f, nan})}, 1,
         {32767, -32767, 16384, 32767, -32768, 0}},
        {"64-bit float", {.code = 3, .bits = 64, .data = waveReals<double>({0.25, -0.25})}, 1, {8192, -8192}},
        {"extensible float", {.code = 0xFFFE, .subCode = 3, .channels = 2, .bits = 32, .data = waveReals<float>({0.0f, 1.0f})}, 2, {0, 32767}},
        {"extensible PCM", {.code = 0xFFFE, .bits = 16, .data = waveLe16s({7})}, 1, {7}},
        {"odd chunk and its pad byte passed over", {.data = waveLe16s({5, 6}), .before = std::string("LIST\x03\x00\x00\x00" "abc\x00", 12)}, 1, {5, 6}},
        {"a trailing part of a frame is dropped", {.channels = 2, .data = waveLe16s({1, 2, 3})}, 2, {1, 2}},
        {"empty data", {.data = ""}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedSound out;
        std::string reason;
        std::string bytes = decodingWave(c.wave);
        EXPECT_TRUE(looksLikeWave(bytes));
        ASSERT_TRUE(decodeWaveBytes(bytes, out, reason)) << reason;
        EXPECT_EQ(out.rate, 8000);
        EXPECT_EQ(out.channels, c.channels);
        EXPECT_EQ(out.samples, c.samples);
    }
}

TEST(WaveDecoding, FilesItCannotPlayAreRefusedWithTheReason) {
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"data cut short", decodingWave({.data = waveLe16s({1, 2}), .declaredData = 100}), "o bloco de dados est\xE1 incompleto (4 de 100 bytes)"},
        {"not RIFF", "ID3\x03" + std::string(40, '\0'), "n\xE3o \xE9 um arquivo RIFF WAVE"},
        {"compressed", decodingWave({.code = 2, .bits = 4, .data = "ab"}), "n\xE3o \xE9 PCM (formato 2)"},
        {"16-bit float", decodingWave({.code = 3, .bits = 16, .data = "ab"}), "amostras de ponto flutuante de 16 bits"},
        {"12-bit PCM", decodingWave({.bits = 12, .data = "ab"}), "12 bits por amostra"},
        {"ends in the header", decodingWave({.data = "ab"}).substr(0, 30), "termina dentro do bloco de formato"},
        {"extensible of an unknown kind", decodingWave({.code = 0xFFFE, .subCode = 0x55, .data = "ab"}), "n\xE3o \xE9 PCM (formato 85)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedSound out;
        std::string reason;
        EXPECT_FALSE(decodeWaveBytes(c.bytes, out, reason));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
    EXPECT_FALSE(looksLikeWave("RIFF\x10\x00\x00\x00" "AVI "));
    EXPECT_FALSE(looksLikeWave("RIFF"));
}

// The wave queue plays integer PCM only: a floating-point wave stays refused there.
TEST(WaveDecoding, TheWaveQueuesReaderStillRefusesFloat) {
    WaveView view;
    std::string reason;
    EXPECT_FALSE(parseWave(decodingWave({.code = 3, .bits = 32, .data = waveReals<float>({0.5f})}), view, reason));
    EXPECT_EQ(reason, "n\xE3o \xE9 PCM (formato 3)");
}

}  // namespace
}  // namespace oralix

// Base64: the standard vectors with every fill, all byte values, lines of 64 characters, and a
// decoding that skips blanks and strange characters and stops at the first "=".
#include "base/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace oralix {
namespace {

using namespace std::string_literals;

std::string base64EveryByte() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

TEST(Base64, CodesWithEveryFill) {
    struct Case {
        std::string bytes, text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\0"s, "AA=="},
        {"\0\0\0"s, "AAAA"},
        {"\xFB\xFF\xBF", "+/+/"},
        {"ol\xE1 \x80", "b2zhIIA="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64Encode(c.bytes), c.text);
        EXPECT_EQ(base64Decode(c.text), c.bytes);
    }
    std::string all = base64EveryByte();
    EXPECT_EQ(base64Decode(base64Encode(all)), all);
}

TEST(Base64, DecodingSkipsWhatIsNotInTheAlphabetAndEndsAtTheFirstFill) {
    struct Case {
        std::string text, bytes;
    };
    const Case cases[] = {
        {"Zm9v YmFy", "foobar"},
        {" \tZm9v\r\nYmFy\r\n", "foobar"},
        {"Z m 9 v", "foo"},
        {"Zm9v*YmFy!", "foobar"},           // characters outside the alphabet
        {"Zm9v\xE1\x80\xFFYmFy", "foobar"},  // bytes above 127 too
        {"Zg==Zm9v", "f"},                  // nothing after the first "="
        {"Zm8=Zm9v", "fo"},
        {"=Zm9v", ""},
        {"Zg", "f"},    // no fill: the whole bytes of the bits given
        {"Zm8", "fo"},
        {"Z", ""},      // six bits make no byte
        {"Zm9vY", "foo"},
        {"AAAA", "\0\0\0"s},  // zero bytes are bytes
        {"", ""},
        {"  \r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64Decode(c.text), c.bytes);
    }
}

// Feeds the input in pieces of `piece` bytes: the result must not depend on where blocks end.
std::string base64LinesInPieces(const std::string& bytes, size_t piece) {
    Base64Encoder encoder(64);
    std::string out;
    for (size_t at = 0; at < bytes.size(); at += piece) encoder.add(std::string_view(bytes).substr(at, piece), out);
    encoder.finish(out);
    return out;
}

TEST(Base64, FileLinesHoldSixtyFourCharactersEachEndedByCrLf) {
    const std::string line(64, 'A');
    struct Case {
        size_t size;
        std::string text;
    };
    const Case cases[] = {
        {0, ""},
        {1, "AA==\r\n"},
        {47, std::string(60, 'A') + "AAA=\r\n"},
        {48, line + "\r\n"},
        {49, line + "\r\nAA==\r\n"},
        {50, line + "\r\nAAA=\r\n"},
        {51, line + "\r\nAAAA\r\n"},
        {96, line + "\r\n" + line + "\r\n"},
        {97, line + "\r\n" + line + "\r\nAA==\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string zeros(c.size, '\0');
        for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{48}, size_t{1024}})
            EXPECT_EQ(base64LinesInPieces(zeros, piece), c.text) << "in pieces of " << piece;
        EXPECT_EQ(base64Decode(c.text), zeros);
    }
}

TEST(Base64, DecodesAStreamWhateverItsPieces) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i * 31 % 251);
    const std::string text = base64LinesInPieces(bytes, 1024) + "=ignored";
    for (size_t piece : {size_t{1}, size_t{5}, size_t{66}, size_t{1024}}) {
        SCOPED_TRACE(piece);
        Base64Decoder decoder;
        std::string out;
        for (size_t at = 0; at < text.size(); at += piece) decoder.add(std::string_view(text).substr(at, piece), out);
        EXPECT_EQ(out, bytes);
        EXPECT_TRUE(decoder.ended());
    }
}

}  // namespace
}  // namespace oralix

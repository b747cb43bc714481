// Base64 with the standard alphabet (A-Z, a-z, 0-9, "+", "/") and "=" as the fill character:
// whole texts, and streams of any length coded or decoded block by block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace oralix {

// Codes bytes block by block. With a line length, a CR LF follows every full line of that many
// characters and the last, shorter line; without one (0), the characters run on.
class Base64Encoder {
public:
    explicit Base64Encoder(size_t lineLength = 0) : lineLength_(lineLength) {}
    // Appends the characters of the groups of three bytes completed so far.
    void add(std::string_view bytes, std::string& out);
    // Appends the last one or two bytes filled with "=" to four characters, and ends a line
    // that is not empty. The encoder is then ready for a new stream.
    void finish(std::string& out);

private:
    void put(char c, std::string& out);

    size_t lineLength_;
    size_t column_ = 0;
    unsigned char held_[3] = {};
    size_t heldCount_ = 0;
};

// Decodes characters block by block: characters outside the alphabet (blanks, line ends, any
// other byte) are skipped, the first "=" ends the decoding, and every 8 bits gathered give one
// byte, zero bytes included; bits left over at the end give nothing.
class Base64Decoder {
public:
    // Appends the bytes of `text`; nothing once the "=" has been met.
    void add(std::string_view text, std::string& out);
    // True once the "=" has been met: nothing after it is decoded.
    bool ended() const { return ended_; }

private:
    uint32_t bits_ = 0;
    int bitCount_ = 0;
    bool ended_ = false;
};

// The whole text coded on one line, filled with "=" to a multiple of four characters.
std::string base64Encode(std::string_view bytes);
// The bytes of a whole coded text, read as Base64Decoder reads it.
std::string base64Decode(std::string_view text);

}  // namespace oralix

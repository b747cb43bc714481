/*
 * Converts bytes to and from Base64 text in pieces of any size. The encoder keeps up to two
 * leftover bytes and the current line column between add calls. finish must follow the last add,
 * or the leftover bytes and the "=" fill are never written. The decoder keeps a bit accumulator
 * and an end flag and has no finish, because leftover bits give no byte. The whole-text functions
 * run one encoder or one decoder over the full input.
 */
#include "base/base64.h"

#include <array>

namespace oralix {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both marks lie outside 0..63, so no valid 6-bit value can be mistaken for them.
constexpr int8_t kSkip = -1, kEnd = -2;

// The 6-bit value of each byte, kEnd for "=" and kSkip for every byte outside the alphabet.
constexpr std::array<int8_t, 256> kValues = [] {
    std::array<int8_t, 256> values{};
    values.fill(kSkip);
    for (size_t i = 0; i < kAlphabet.size(); ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    values['='] = kEnd;
    return values;
}();

}  // namespace

void Base64Encoder::put(char c, std::string& out) {
    out += c;
    // With lineLength_ 0 the column is not counted; otherwise CR LF follows the character that
    // fills the line, e.g. after the 76th character for a length of 76.
    if (lineLength_ != 0 && ++column_ == lineLength_) {
        out += "\r\n";
        column_ = 0;
    }
}

void Base64Encoder::add(std::string_view bytes, std::string& out) {
    for (char byte : bytes) {
        // Held bytes carry over between add calls, so a group split across two calls is coded when
        // its third byte arrives.
        held_[heldCount_++] = static_cast<unsigned char>(byte);
        if (heldCount_ < 3) continue;
        // "Man" (0x4D 0x61 0x6E) forms 0x4D616E; shifts 18, 12, 6 and 0 give 19, 22, 5 and 46,
        // which is "TWFu".
        uint32_t group = uint32_t{held_[0]} << 16 | uint32_t{held_[1]} << 8 | held_[2];
        for (int shift = 18; shift >= 0; shift -= 6) put(kAlphabet[(group >> shift) & 0x3F], out);
        heldCount_ = 0;
    }
}

void Base64Encoder::finish(std::string& out) {
    if (heldCount_ > 0) {
        uint32_t group = uint32_t{held_[0]} << 16 | (heldCount_ > 1 ? uint32_t{held_[1]} << 8 : 0);
        // One byte gives two characters, two bytes three; "=" fills the group to four.
        for (size_t i = 0; i < 4; ++i) put(i <= heldCount_ ? kAlphabet[(group >> (18 - 6 * i)) & 0x3F] : '=', out);
        heldCount_ = 0;
    }
    // When put has just ended a line, column_ is 0, so no empty line is added.
    if (lineLength_ != 0 && column_ != 0) out += "\r\n";
    column_ = 0;
}

void Base64Decoder::add(std::string_view text, std::string& out) {
    for (char c : text) {
        // Once "=" has been met, this and every later call appends nothing.
        if (ended_) return;
        int8_t value = kValues[static_cast<unsigned char>(c)];
        if (value == kSkip) continue;
        if (value == kEnd) {
            ended_ = true;
            return;
        }
        // At most 13 unread bits are held at once, so keeping 24 loses none: 'T' (19) then 'W'
        // (22) give 0x4D6 in 12 bits, and bits >> 4 gives the byte 0x4D, leaving 4 bits.
        bits_ = (bits_ << 6 | static_cast<uint32_t>(value)) & 0xFFFFFF;
        bitCount_ += 6;
        if (bitCount_ >= 8) {
            bitCount_ -= 8;
            out += static_cast<char>((bits_ >> bitCount_) & 0xFF);
        }
    }
}

std::string base64Encode(std::string_view bytes) {
    std::string out;
    // The exact length, since no line ends are added: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    Base64Encoder encoder;
    encoder.add(bytes, out);
    encoder.finish(out);
    return out;
}

std::string base64Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    Base64Decoder decoder;
    decoder.add(text, out);
    return out;
}

}  // namespace oralix

// Byte-text helpers shared by every layer: trimming, the two upper-casings, whole-number parsing
// and formatting. Texts are Windows-1252 bytes held in std::string / std::string_view.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace oralix {

// A character that trimming removes: every code from 0 to 32.
inline bool isTrimmable(char c) { return static_cast<unsigned char>(c) <= 32; }
inline bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The trimming and comparison helpers below are inline: the interpreter calls them several
// times for every line it runs, and a call costs more than the work itself.
inline std::string_view trimLeft(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isTrimmable(s[i])) ++i;
    return s.substr(i);
}
inline std::string_view trim(std::string_view s) {
    s = trimLeft(s);
    size_t n = s.size();
    while (n > 0 && isTrimmable(s[n - 1])) --n;
    return s.substr(0, n);
}
// Removes leading characters 0-32 in place.
inline void skipBlanks(std::string_view& s) { s = trimLeft(s); }

// The interpreter's upper-casing: a-z become A-Z, bytes 224-255 lose 32, all else unchanged.
inline char upperChar(char c) {
    auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || u >= 224) return static_cast<char>(u - 32);
    return c;
}
inline char asciiUpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char asciiLowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
// True when upperCase(s) == s.
inline bool isUpperCase(std::string_view s) {
    for (char c : s)
        if (upperChar(c) != c) return false;
    return true;
}
std::string upperCase(std::string_view s);
void upperCaseInto(std::string_view s, std::string& out);
// True when upperCase(s) == upperWord; upperWord must already be upper-cased.
inline bool equalsUpper(std::string_view s, std::string_view upperWord) {
    if (s.size() != upperWord.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (upperChar(s[i]) != upperWord[i]) return false;
    return true;
}
inline bool startsWithUpper(std::string_view s, std::string_view upperWord) {
    return s.size() >= upperWord.size() && equalsUpper(s.substr(0, upperWord.size()), upperWord);
}
// Removes `upperWord` from the front of `rest` when its first letters are that word in any case
// (no blank is needed after it); false, leaving `rest` as it is, otherwise.
inline bool takeWordUpper(std::string_view& rest, std::string_view upperWord) {
    if (!startsWithUpper(rest, upperWord)) return false;
    rest.remove_prefix(upperWord.size());
    return true;
}

// Text to 32-bit signed whole number: leading blanks, optional sign, decimal digits or
// hexadecimal after "$", "x", "X", "0x", "0X" (at most 8 digits, read as a 32-bit pattern).
// Nothing may follow the digits.
std::optional<int32_t> toInteger(std::string_view s);

// The byte as two upper-case hexadecimal digits, appended to out.
inline void appendHexByte(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

// Shortest decimal text of n, appended to out.
void appendDecimal(std::string& out, int64_t n);
std::string decimal(int64_t n);

}  // namespace oralix

// Windows-1252 <-> UTF-8 conversion tables and routines.
#include "base/cp1252.h"

#include <cstdint>

namespace oralix {

namespace {
// Unicode code points of bytes 0x80-0x9F in Windows-1252 (unassigned ones keep their C1 value).
constexpr uint16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// Only 0x80-0x9F differ from Latin-1: 0xE9 is U+00E9, while 0x80 is U+20AC.
uint32_t cp1252CodePoint(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : b; }

void appendUtf8(std::string& out, uint32_t cp) {
    // Each branch writes the shortest form: U+20AC gives E2 82 AC.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

char byteOf(uint32_t cp) {
    // ASCII and U+00A0-U+00FF are the same bytes in both encodings. Everything else is looked up
    // in kHigh, so the five C1 values kept there return to their own bytes, and any other code
    // point becomes '?'.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when malformed.
size_t sequenceAt(std::string_view s, size_t i, uint32_t& cp) {
    auto b = static_cast<unsigned char>(s[i]);
    size_t len;
    // Lead bytes C0, C1 and F5-FF, and a stray continuation byte 80-BF, fall through to the last
    // else and count as malformed.
    if (b < 0x80) { cp = b; return 1; }
    if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) { len = 3; cp = b & 0x0F; }
    else if (b >= 0xF0 && b <= 0xF4) { len = 4; cp = b & 0x07; }
    else return 0;
    // A sequence cut off by the end of the text is malformed.
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong three- and four-byte forms, UTF-16 surrogates and values past U+10FFFF are refused;
    // two-byte overlong forms were already excluded by the C2 lower bound.
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return len;
}
}  // namespace

void appendCp1252AsUtf8(std::string& out, unsigned char byte) { appendUtf8(out, cp1252CodePoint(byte)); }

std::string cp1252ToUtf8(std::string_view text) {
    std::string out;
    // Each input byte gives at least one output byte, so this reserve is a lower bound.
    out.reserve(text.size());
    for (char c : text) appendCp1252AsUtf8(out, static_cast<unsigned char>(c));
    return out;
}

bool isValidUtf8(std::string_view text) {
    uint32_t cp;
    for (size_t i = 0; i < text.size();) {
        size_t n = sequenceAt(text, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

bool hasNonAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

std::string utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    uint32_t cp;
    for (size_t i = 0; i < text.size();) {
        size_t n = sequenceAt(text, i, cp);
        if (n == 0) {
            // A malformed byte is copied unchanged and the scan resumes at the next byte, so a
            // stray Windows-1252 'é' (0xE9) followed by a byte that is not a continuation byte
            // survives.
            out += text[i++];
            continue;
        }
        out += byteOf(cp);
        i += n;
    }
    return out;
}

std::string latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Every Latin-1 byte is its own code point, so here 0x80-0x9F become C1 controls rather than
    // the Windows-1252 characters.
    for (unsigned char c : text) appendUtf8(out, c);
    return out;
}

std::string cp1252ToLatin1(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        uint32_t cp = cp1252CodePoint(static_cast<unsigned char>(c));
        // Bytes whose Windows-1252 character lies above U+00FF, such as the euro sign at 0x80,
        // become '?'; the five unassigned bytes keep their value.
        c = cp < 0x100 ? static_cast<char>(cp) : '?';
    }
    return out;
}

std::string utf8FromEither(std::string_view text) {
    // ASCII text is valid UTF-8 and is returned unchanged. Windows-1252 text that happens to be
    // valid UTF-8 is taken as UTF-8: the bytes C3 A9 read as one 'é', not as 'Ã©'.
    return isValidUtf8(text) ? std::string(text) : cp1252ToUtf8(text);
}

std::string cp1252FromEither(std::string_view text) {
    // Text taken as UTF-8 is converted to Windows-1252; anything else is assumed to be
    // Windows-1252 already and is copied as it is.
    return isValidUtf8(text) ? utf8ToCp1252(text) : std::string(text);
}

}  // namespace oralix

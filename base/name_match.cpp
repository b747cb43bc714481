// The one folding rule for names.
#include "base/name_match.h"

#include <cstdint>

namespace oralix {

namespace {

// The code point of a two-byte UTF-8 sequence at `s[i]`, or 0 when there is none.
uint32_t twoByteCodePoint(std::string_view s, size_t i) {
    auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0xC2 || lead > 0xDF || i + 1 >= s.size()) return 0;
    auto next = static_cast<unsigned char>(s[i + 1]);
    if ((next & 0xC0) != 0x80) return 0;
    return (uint32_t{lead} & 0x1F) << 6 | (next & 0x3F);
}

// The folded code point of a two-byte character (U+0080 to U+07FF).
uint32_t foldCodePoint(uint32_t cp) {
    if ((cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) return cp - 0x20;
    switch (cp) {
        case 0xFF: return 0x178;   // ÿ -> Ÿ
        case 0x161: return 0x160;  // š -> Š
        case 0x153: return 0x152;  // œ -> Œ
        case 0x17E: return 0x17D;  // ž -> Ž
        default: return cp;
    }
}

void appendTwoByte(std::string& out, uint32_t cp) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

}  // namespace

char foldNameChar(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
    switch (u) {
        case 0x9A: return static_cast<char>(0x8A);  // š
        case 0x9C: return static_cast<char>(0x8C);  // œ
        case 0x9E: return static_cast<char>(0x8E);  // ž
        case 0xFF: return static_cast<char>(0x9F);  // ÿ
        default: return c;
    }
}

std::string foldName(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = foldNameChar(c);
    return out;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldNameChar(a[i]) != foldNameChar(b[i])) return false;
    return true;
}

std::string foldUtf8Name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        auto u = static_cast<unsigned char>(name[i]);
        if (u < 0x80) {
            out += u >= 'a' && u <= 'z' ? static_cast<char>(u - 32) : name[i];
            ++i;
        } else if (uint32_t cp = twoByteCodePoint(name, i)) {
            // Every letter that folds (and its fold) is a two-byte character.
            appendTwoByte(out, foldCodePoint(cp));
            i += 2;
        } else {
            out += name[i];
            ++i;
        }
    }
    return out;
}

bool sameUtf8Name(std::string_view a, std::string_view b) { return foldUtf8Name(a) == foldUtf8Name(b); }

}  // namespace oralix

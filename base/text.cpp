// Byte-text helpers: trimming, upper-casing, whole-number conversion.
#include "base/text.h"

#include <charconv>

namespace oralix {

std::string upperCase(std::string_view s) {
    std::string out;
    upperCaseInto(s, out);
    return out;
}

// Assigning into out reuses its buffer, then each byte goes through upperChar, so bytes 224-255
// are shifted as well as a-z.
void upperCaseInto(std::string_view s, std::string& out) {
    out.assign(s);
    for (char& c : out) c = upperChar(c);
}

// Gives the value 0-15 of a hexadecimal digit in either case, and -1 for any other byte, which
// makes toInteger refuse the whole text.
static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<int32_t> toInteger(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    // At most one sign is taken; "+" only leaves negative false.
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i >= s.size()) return std::nullopt;
    bool hex = false;
    if (s[i] == '$' || s[i] == 'x' || s[i] == 'X') {
        hex = true;
        ++i;
    } else if (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= s.size()) return std::nullopt;
    if (hex) {
        size_t digits = s.size() - i;
        // Eight digits fill 32 bits, so v cannot overflow; the pattern is then taken as signed:
        // "$FFFFFFFF" gives -1, and "-$1" becomes 0xFFFFFFFF, also -1.
        if (digits > 8) return std::nullopt;
        uint32_t v = 0;
        for (; i < s.size(); ++i) {
            int d = hexValue(s[i]);
            if (d < 0) return std::nullopt;
            v = v * 16 + static_cast<uint32_t>(d);
        }
        if (negative) v = 0u - v;
        return static_cast<int32_t>(v);
    }
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (!isDigit(s[i])) return std::nullopt;
        v = v * 10 + (s[i] - '0');
        // Stopping past 2147483648 keeps the int64 from overflowing on long inputs; that value
        // itself is let through so "-2147483648" parses, and the check after negation refuses it
        // when positive.
        if (v > 2147483648LL) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return std::nullopt;
    return static_cast<int32_t>(v);
}

void appendDecimal(std::string& out, int64_t n) {
    // to_chars writes two digits per step; this runs for every number an expression produces.
    char buf[24];
    char* end = std::to_chars(buf, buf + sizeof buf, n).ptr;
    out.append(buf, static_cast<size_t>(end - buf));
}

std::string decimal(int64_t n) {
    std::string s;
    appendDecimal(s, n);
    return s;
}

}  // namespace oralix

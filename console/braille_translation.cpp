// Portuguese literary braille, one pass over the text with a table per byte class. Each step
// writes straight into the output string, reserved once for the line.
#include "console/braille_translation.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace oralix {
namespace {

enum : uint8_t { kLower = 1, kUpper = 2, kDigit = 4 };

constexpr std::array<uint8_t, 256> kClass = [] {
    std::array<uint8_t, 256> c{};
    for (int b = 'a'; b <= 'z'; ++b) c[b] = kLower;
    for (int b = 0xE0; b <= 0xFF; ++b) c[b] = kLower;
    for (int b = 'A'; b <= 'Z'; ++b) c[b] = kUpper;
    for (int b = 0xC0; b <= 0xDF; ++b) c[b] = kUpper;
    for (int b = '0'; b <= '9'; ++b) c[b] = kDigit;
    return c;
}();

// Digits written as the letters a-j after the number sign, and lowered (ordinals, fractions).
constexpr std::string_view kDigitLetter = "jabcdefghi";
constexpr std::string_view kLoweredDigit = "},;:/?!=\"*";

// The braille sequence of each symbol; an empty entry copies the byte unchanged.
constexpr std::array<std::string_view, 256> kSymbol = [] {
    std::array<std::string_view, 256> s{};
    s['%'] = "_}";
    s['('] = "(.";
    s[')'] = "\\)";
    s['/'] = "\\,";
    s['['] = "[.";
    s['\\'] = "~.";
    s[']'] = "\\]";
    s[0x80] = "\x80" "e";
    s[0x85] = "...";
    s[0x89] = "_}}";
    s[0x91] = s[0x92] = "$\"";
    s[0x95] = "\xF5" "o";
    s[0x96] = s[0x97] = s[0xAD] = "--";
    s[0x9C] = "oe";
    s[0xA7] = "ss";
    s[0xAB] = s[0xBB] = "\\\"";
    s[0xB9] = "\xE5" "#a";
    s[0xB2] = "\xE5" "#b";
    s[0xB3] = "\xE5" "#c";
    s[0xBC] = "#,d";
    s[0xBD] = "#,b";
    s[0xBE] = "#:d";
    s[0xDF] = "\xAC" "b";
    s[0xE6] = "ae";  // unreached while E6 counts as a lower-case letter, which is copied first
    return s;
}();

// The math signs that may follow a backquote, and their braille.
struct MathSign {
    bool isSign = false;
    std::string_view braille;
};

constexpr std::array<MathSign, 256> kMathSign = [] {
    std::array<MathSign, 256> m{};
    auto set = [&m](int sign, std::string_view braille) { m[sign] = MathSign{true, braille}; };
    set('`', "");
    set('"', "\xFC\xFC");
    set('%', "_}}");
    set('\'', "\xFC");
    set('(', "\xEA");
    set(')', "\xE3");
    set('*', "\xD7");
    set('X', "\xD7");
    set('x', "\xD7");
    set('+', "+");
    set('-', "-");
    set('.', ".");
    set('/', "\xF7");
    set(':', "\xF7");
    set('=', "=");
    set('E', "\x80" "e");
    set('e', "\x80" "e");
    set('O', "\xB0");
    set('o', "\xB0");
    set('[', "\xE1");
    set(']', "\xFA");
    set('^', "\xE5");
    set('_', "~\xF7");
    set(0xF7, "~\xF7");
    set('{', "~l");
    set('}', "_,");
    return m;
}();

// Set while a bracket written as a plain symbol is open; lives across calls.
bool bracketOpen = false;

class Translator {
public:
    Translator(std::string_view text, std::string& out) : text_(text), out_(out) {}

    void run() {
        const size_t n = text_.size();
        size_t p = 0;
        while (p < n) {
            const uint8_t ch = at(p);
            if (is(ch, kLower)) {
                p = lowerRun(p);
            } else if (is(ch, kUpper) && ch != 0xD7 && ch != 0xDF) {
                p = capitals(p);
            } else if (is(ch, kDigit)) {
                p = number(p);
            } else if ((ch == '(' || ch == '[') && p + 1 < n && is(at(p + 1), kDigit)) {
                p = bracketedNumberOpening(p);
            } else if ((ch == ')' || ch == ']') && !bracketOpen && p >= 1 && is(at(p - 1), kDigit)) {
                out_ += ch == ')' ? '\xE3' : '\xFA';
                bracketOpen = false;
                ++p;
            } else if (ch == '`' && p + 1 < n && is(at(p + 1), kDigit)) {
                p = loweredNumber(p);
            } else if (ch == '`' && p + 1 < n && kMathSign[at(p + 1)].isSign) {
                out_ += kMathSign[at(p + 1)].braille;
                p += 2;
            } else if (ch == '.') {
                out_ += '.';
                ++p;
            } else if (ch == '"' || ch == 0x93 || ch == 0x94) {
                out_ += '"';
                ++p;
            } else {
                symbol(ch);
                ++p;
            }
        }
    }

private:
    uint8_t at(size_t p) const { return static_cast<uint8_t>(text_[p]); }
    static bool is(uint8_t ch, uint8_t kind) { return (kClass[ch] & kind) != 0; }
    bool isAt(size_t p, uint8_t kind) const { return p < text_.size() && is(at(p), kind); }

    static char lowered(uint8_t ch) {
        if (ch == 0xDF) return '\xFF';
        return static_cast<char>(ch + 32);
    }

    size_t lowerRun(size_t p) {
        size_t end = p + 1;
        while (end < text_.size() && (is(at(end), kLower) || at(end) == '-')) ++end;
        out_ += text_.substr(p, end - p);
        return end;
    }

    size_t capitals(size_t p) {
        if (!isAt(p + 1, kUpper)) {
            out_ += '{';
            out_ += lowered(at(p));
            return p + 1;
        }
        out_ += "{{";
        size_t end = p;
        for (; isAt(end, kUpper); ++end) out_ += lowered(at(end));
        if (isAt(end, kLower)) out_ += '~';
        return end;
    }

    size_t digitRunEnd(size_t p) const {
        while (isAt(p, kDigit)) ++p;
        return p;
    }

    // Up to three digits standing directly before position p (three meaning three or more).
    size_t digitsBefore(size_t p) const {
        size_t count = 0;
        while (count < 3 && p > count && is(at(p - count - 1), kDigit)) ++count;
        return count;
    }

    size_t digitsAfter(size_t p) const {
        size_t count = 0;
        while (count < 3 && isAt(p + count + 1, kDigit)) ++count;
        return count;
    }

    size_t number(size_t p) {
        out_ += '#';
        if (size_t end = ordinal(p); end != p) return end;
        const size_t n = text_.size();
        size_t q = p;
        while (q < n) {
            const uint8_t c = at(q);
            if (is(c, kDigit)) {
                out_ += kDigitLetter[c - '0'];
            } else if (c == ',' || c == '$') {
                out_ += static_cast<char>(c);
            } else if (c == '.') {
                const bool decimal = isAt(q + 1, kDigit) && digitsBefore(q) < 3 && digitsAfter(q) < 3;
                out_ += decimal ? ".#" : ".";
            } else if (c >= 'a' && c <= 'j') {
                out_ += '~';
                break;
            } else {
                break;
            }
            ++q;
        }
        return q;
    }

    // The ordinal starting at p (digits, then ª, º, a., o., as. or os.): writes it and returns
    // the position after its marker; returns p, writing nothing, when the digits are no ordinal.
    size_t ordinal(size_t p) {
        const size_t digits = digitRunEnd(p);
        auto charAt = [this](size_t q) { return q < text_.size() ? at(q) : uint8_t{0}; };
        const uint8_t marker = charAt(digits);
        std::string_view suffix;
        size_t end = p;
        if (marker == 0xAA) {
            suffix = "a", end = digits + 1;
        } else if (marker == 0xBA) {
            suffix = "o", end = digits + 1;
        } else if (marker == 'a' || marker == 'o') {
            const std::string_view letter = marker == 'a' ? "a" : "o";
            const std::string_view plural = marker == 'a' ? "as" : "os";
            if (charAt(digits + 1) == '.') {
                suffix = letter, end = digits + 2;
            } else if (charAt(digits + 1) == 's' && charAt(digits + 2) == '.') {
                suffix = plural, end = digits + 3;
            }
        }
        if (end == p) return p;
        for (size_t q = p; q < digits; ++q) out_ += kLoweredDigit[at(q) - '0'];
        out_ += suffix;
        return end;
    }

    // A backquote and digits: the number sign and the lowered digits; a slash after them is
    // dropped and the digits after it copied as they are (a fraction).
    size_t loweredNumber(size_t p) {
        out_ += '#';
        size_t q = p + 1;
        for (; isAt(q, kDigit); ++q) out_ += kLoweredDigit[at(q) - '0'];
        if (q < text_.size() && at(q) == '/') {
            const size_t start = ++q;
            q = digitRunEnd(q);
            out_ += text_.substr(start, q - start);
        }
        return q;
    }

    // `(` or `[` before a digit: the bracket of a numbered item when its closing bracket comes
    // later right after a digit; otherwise a plain bracket left open.
    size_t bracketedNumberOpening(size_t p) {
        bracketOpen = false;
        const bool round = at(p) == '(';
        size_t& cached = round ? nextRoundClose_ : nextSquareClose_;
        if (cached != std::string_view::npos && cached <= p) cached = text_.find(round ? ')' : ']', p + 1);
        const size_t close = cached;
        if (close != std::string_view::npos && close != p + 1 && is(at(close - 1), kDigit)) {
            out_ += round ? '\xEA' : '\xE1';
            return p + 1;
        }
        bracketOpen = true;
        symbol(at(p));
        return p + 1;
    }

    void symbol(uint8_t ch) {
        if (ch == '(') bracketOpen = true;
        if (ch == ')') bracketOpen = false;
        const std::string_view braille = kSymbol[ch];
        if (braille.empty())
            out_ += static_cast<char>(ch);
        else
            out_ += braille;
    }

    std::string_view text_;
    std::string& out_;
    // The first closing bracket after the last search (0: not searched yet), so a line of
    // many openings is searched once, not once per opening.
    size_t nextRoundClose_ = 0;
    size_t nextSquareClose_ = 0;
};

}  // namespace

std::string translateToBraille(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2 + 16);
    Translator(text, out).run();
    return out;
}

}  // namespace oralix

// CONCATENA, COPIA, DELETA, SUBSTITUI, RANDOMIZA and the text conversions ANSIPARAUTF8,
// UTF8PARAANSI, ADQUOTED and REMOVEQUOTED.
#include "engine/string_commands.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "base/cp1252.h"
#include "base/text.h"
#include "engine/operands.h"
#include "engine/system.h"

namespace oralix {

namespace {

// A value holding a position or a count: read, trimmed and converted.
bool readPosition(Interpreter& in, std::string_view& rest, int64_t& out) {
    ScratchText text(in.scratch);
    if (!readValue(in, rest, *text)) return false;
    auto n = toInteger(trim(*text));
    if (!n) return false;
    out = *n;
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The conversions: the operand is both the source and the target, so it must be a variable.
template <typename Convert>
bool convertVariable(System& sys, std::string_view rest, Convert convert) {
    Interpreter& in = sys.interp;
    int slot = readVariable(in, rest);
    if (slot < 0) return false;
    std::string result = convert(std::string_view(in.vars.text(slot)));
    in.vars.setText(slot, result);
    return true;
}

}  // namespace

std::string replaceCascading(std::string_view text, std::string_view from, std::string_view to) {
    const size_t m = from.size();
    if (m > text.size()) return std::string(text);
    // The text right of the scan position is kept reversed in `done`, so that taking out a match
    // at its front and putting the replacement there cost only what they move. A window reaches
    // at most m characters into it: replacements cascade exactly as on the whole text.
    size_t left = text.size() - m;  // characters not yet reached by the scan
    std::string done(text.substr(left));
    std::reverse(done.begin(), done.end());
    for (;;) {
        if (std::equal(from.begin(), from.end(), done.rbegin())) {
            done.resize(done.size() - m);
            done.append(to.rbegin(), to.rend());
        }
        if (left == 0) break;
        done.push_back(text[--left]);
    }
    std::reverse(done.begin(), done.end());
    return done;
}

std::string strictUtf8ToCp1252(std::string_view text) {
    // Valid UTF-8 uses the bytes F0-F4 only to begin four-byte sequences, which are refused.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0xF0) return {};
    if (!isValidUtf8(text)) return {};
    return utf8ToCp1252(text);
}

std::string quotedPrintableEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (b < 32 || b == '=' || b >= 127) {
            out += '=';
            appendHexByte(out, b);
        } else {
            out += c;
        }
    }
    return out;
}

std::string quotedPrintableDecode(std::string_view text) {
    if (!text.empty() && text.back() == '=') text.remove_suffix(1);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        int hi, lo;
        if (text[i] == '=' && i + 2 < text.size() && (hi = hexDigit(text[i + 1])) >= 0 &&
            (lo = hexDigit(text[i + 2])) >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 3;
        } else {
            out += text[i++];
        }
    }
    return out;
}

bool cmdConcatena(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    int slot = readVariable(in, rest);
    if (slot < 0) return false;
    ScratchText value(in.scratch);
    if (!readValue(in, rest, *value) || !rest.empty()) return false;
    ScratchText text(in.scratch);
    text->assign(in.vars.text(slot));
    text->append(*value);
    in.vars.setText(slot, *text);
    return true;
}

bool cmdCopia(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    int target = readVariable(in, rest);
    if (target < 0) return false;
    int source = readVariable(in, rest);
    if (source < 0) return false;
    int64_t from, to;
    if (!readPosition(in, rest, from) || !readPosition(in, rest, to)) return false;
    int64_t count = to - from + 1;
    if (from < 1) from = 1;  // the count stays as computed
    ScratchText part(in.scratch);
    const std::string& text = in.vars.text(source);
    if (from <= static_cast<int64_t>(text.size()) && count >= 1)
        part->assign(text, static_cast<size_t>(from - 1), static_cast<size_t>(count));
    in.vars.setText(target, *part);
    return true;
}

bool cmdDeleta(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    int slot = readVariable(in, rest);
    if (slot < 0) return false;
    int64_t from, count;
    if (!readPosition(in, rest, from) || !readPosition(in, rest, count)) return false;
    const std::string& text = in.vars.text(slot);
    if (from < 1 || from > static_cast<int64_t>(text.size()) || count < 1) return true;
    ScratchText result(in.scratch);
    result->assign(text);
    result->erase(static_cast<size_t>(from - 1), static_cast<size_t>(count));
    in.vars.setText(slot, *result);
    return true;
}

bool cmdSubstitui(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    int slot = readVariable(in, rest);
    if (slot < 0) return false;
    ScratchText from(in.scratch), to(in.scratch);
    if (!readValue(in, rest, *from) || !readValue(in, rest, *to)) return false;
    in.vars.setText(slot, replaceCascading(in.vars.text(slot), *from, *to));
    return true;
}

bool cmdRandomiza(System& sys, std::string_view rest, int) {
    if (!rest.empty()) return false;
    // The hundredths of a second of the time of day, as a seed that differs from run to run.
    LocalTime t = sys.clock.localTime();
    sys.interp.randomSeed =
        static_cast<uint32_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths);
    return true;
}

bool cmdAnsiParaUtf8(System& sys, std::string_view rest, int) {
    return convertVariable(sys, rest, [](std::string_view t) { return cp1252ToUtf8(t); });
}

bool cmdUtf8ParaAnsi(System& sys, std::string_view rest, int) {
    return convertVariable(sys, rest, strictUtf8ToCp1252);
}

bool cmdAdQuoted(System& sys, std::string_view rest, int) {
    return convertVariable(sys, rest, quotedPrintableEncode);
}

bool cmdRemoveQuoted(System& sys, std::string_view rest, int) {
    return convertVariable(sys, rest, quotedPrintableDecode);
}

}  // namespace oralix

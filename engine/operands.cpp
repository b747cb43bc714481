// Reading values, variables, channels and bracketed names from the rest of a line.
#include "engine/operands.h"

#include <cstdint>

#include "base/text.h"
#include "engine/expression.h"
#include "engine/interpreter.h"
#include "engine/line_cache.h"

namespace oralix {

namespace {

// The variable slot named at the front of `s` by "$name" (s starts at the "$"); -1 when the name
// is empty or no slot is left. On success `s` is past the name.
int takeNamedVariable(Interpreter& in, std::string_view& s) {
    size_t n = 1;
    while (n < s.size() && isNameChar(s[n])) ++n;
    if (n == 1) return fail(in, "falta o nome da vari\xE1vel depois de $"), -1;
    int slot = in.vars.namedSlot(s.substr(1, n - 1));
    if (slot < 0) return fail(in, "vari\xE1veis demais; n\xE3o cabe ", s.substr(0, n)), -1;
    s.remove_prefix(n);
    return slot;
}

// Length of the number literal at the front of s (s starts with "-" or a digit): the first
// character and the digits after it, as written ("-" alone, "007").
size_t numberLiteralLength(std::string_view s) {
    size_t n = 1;
    while (n < s.size() && isDigit(s[n])) ++n;
    return n;
}

// The word at the front of s, to name what could not be read.
std::string_view firstWord(std::string_view s) { return s.substr(0, s.find(' ')); }

// The reason for a value that is not a whole number.
bool notInteger(Interpreter& in, std::string_view text) {
    return fail(in, "n\xE3o \xE9 um n\xFAmero inteiro: ", text.empty() ? std::string_view("(texto vazio)") : text);
}

}  // namespace

bool appendValue(Interpreter& in, std::string_view& rest, std::string& out) {
    std::string_view s = trimLeft(rest);
    if (s.empty()) return fail(in, "falta um valor");
    char c = s[0];
    if (c == '-' || isDigit(c)) {
        size_t n = numberLiteralLength(s);
        out.append(s.substr(0, n));
        s.remove_prefix(n);
    } else if (c == '"') {
        s.remove_prefix(1);
        for (;;) {
            size_t q = s.find('"');
            if (q == std::string_view::npos) {  // no closing quote: the literal takes the rest
                out.append(s);
                s = {};
                break;
            }
            out.append(s.substr(0, q));
            if (q + 1 < s.size() && s[q + 1] == '"') {
                out += '"';
                s.remove_prefix(q + 2);
            } else {
                s.remove_prefix(q + 1);
                break;
            }
        }
    } else if (c == '$') {
        int slot = takeNamedVariable(in, s);
        if (slot < 0) return false;
        out.append(in.vars.text(slot));
    } else if (isAsciiLetter(c)) {
        out.append(in.vars.text(Variables::letterSlot(c)));
        s.remove_prefix(1);
    } else if (c == '(') {
        std::optional<int64_t> v = parenthesisedValue(in, s);
        if (!v) return false;
        appendDecimal(out, *v);
    } else {
        return fail(in, "valor inv\xE1lido: ", firstWord(s));
    }
    rest = trimLeft(s);
    return true;
}

bool readIntegerValue(Interpreter& in, std::string_view& rest, std::optional<int32_t>& number) {
    std::string_view s = trimLeft(rest);
    if (s.empty()) return fail(in, "falta um n\xFAmero");
    char c = s[0];
    // Every caller fails on a value that is not a whole number: the reason is given here, where
    // the value's text is known.
    if (c == '-' || isDigit(c)) {
        size_t n = numberLiteralLength(s);
        number = toInteger(s.substr(0, n));
        if (!number) notInteger(in, s.substr(0, n));
        s.remove_prefix(n);
    } else if (isAsciiLetter(c)) {
        int slot = Variables::letterSlot(c);
        number = in.vars.integer(slot);
        if (!number) notInteger(in, in.vars.text(slot));
        s.remove_prefix(1);
    } else if (c == '$') {
        int slot = takeNamedVariable(in, s);
        if (slot < 0) return false;
        number = in.vars.integer(slot);
        if (!number) notInteger(in, in.vars.text(slot));
    } else if (c == '(') {
        std::optional<int64_t> v = parenthesisedValue(in, s);
        if (!v) return false;
        number.reset();
        if (*v >= INT32_MIN && *v <= INT32_MAX) number = static_cast<int32_t>(*v);
        else fail(in, "n\xFAmero grande demais");
    } else {
        ScratchText text(in.scratch);
        if (!readValue(in, rest, *text)) return false;
        number = toInteger(*text);
        if (!number) notInteger(in, *text);
        return true;
    }
    rest = trimLeft(s);
    return true;
}

bool readValue(Interpreter& in, std::string_view& rest, std::string& out) {
    out.clear();
    return appendValue(in, rest, out);
}

namespace {

// The text of an expression up to its first ")", to show it in a failure's reason.
std::string_view expressionText(std::string_view s) {
    size_t close = s.find(')');
    return close == std::string_view::npos ? s : s.substr(0, close + 1);
}

// "(" expression ")" read from the text.
std::optional<int64_t> parseParenthesised(Interpreter& in, std::string_view& rest, std::vector<ExprOp>* record,
                                          bool& reusable) {
    std::string_view s = rest.substr(1);
    reusable = false;
    std::optional<int64_t> v = record ? evaluateExpressionRecording(in, s, *record, reusable) : evaluateExpression(in, s);
    if (!v) {
        fail(in, "express\xE3o inv\xE1lida: ", expressionText(rest));
        return std::nullopt;
    }
    s = trimLeft(s);
    if (s.empty() || s[0] != ')') {
        reusable = false;
        fail(in, "falta o ) da express\xE3o: ", expressionText(rest));
        return std::nullopt;
    }
    rest = s.substr(1);
    return v;
}

}  // namespace

std::optional<int64_t> parenthesisedValue(Interpreter& in, std::string_view& rest) {
    bool reusable = false;
    std::string_view line = in.program.line(in.run.currentLine);
    const char* at = rest.data();
    // Only expressions inside the stored line being run are compiled: other texts (variables
    // run as commands, normalised copies of lines) may change under the same address.
    if (line.empty() || at < line.data() || at >= line.data() + line.size()) return parseParenthesised(in, rest, nullptr, reusable);

    LineInfo& li = in.lineCache.info(in.run.currentLine, in.program.generation());
    auto offset = static_cast<uint32_t>(at - line.data());
    CompiledValue* known = nullptr;
    for (auto& cv : li.values)
        if (cv.offset == offset) known = &cv;
    if (known && known->epoch == in.vars.epoch()) {
        int64_t result;
        switch (evaluateCompiled(known->ops, in.vars, result)) {
        case CompiledResult::Ok: rest.remove_prefix(known->length); return result;
        case CompiledResult::Failed: return fail(in, "divis\xE3o por zero"), std::nullopt;
        case CompiledResult::Fallback: return parseParenthesised(in, rest, nullptr, reusable);
        }
    }
    std::string_view start = rest;
    std::optional<int64_t> v = parseParenthesised(in, rest, &in.exprRecording, reusable);
    if (reusable) {
        if (!known) known = &li.values.emplace_back();
        known->offset = offset;
        known->length = static_cast<uint32_t>(rest.data() - start.data());
        known->epoch = in.vars.epoch();
        known->ops = in.exprRecording;
    }
    return v;
}

int readVariable(Interpreter& in, std::string_view& rest) {
    std::string_view s = trimLeft(rest);
    if (s.empty()) return fail(in, "falta a vari\xE1vel"), -1;
    int slot;
    if (s[0] == '$') {
        slot = takeNamedVariable(in, s);
        if (slot < 0) return -1;
    } else if (isAsciiLetter(s[0]) && !(s.size() > 1 && (isAsciiLetter(s[1]) || isDigit(s[1])))) {
        slot = Variables::letterSlot(s[0]);
        s.remove_prefix(1);
    } else {
        // A name of more than one letter needs its "$".
        return fail(in, "vari\xE1vel inv\xE1lida: ", firstWord(s)), -1;
    }
    rest = trimLeft(s);
    return slot;
}

int readChannel(std::string_view& rest) {
    std::string_view s = trimLeft(rest);
    if (s.size() < 2 || s[0] != '#' || !isDigit(s[1])) return -1;
    if (s.size() > 2 && s[2] != ' ') return -1;
    int channel = s[1] - '0';
    rest = trimLeft(s.substr(2));
    return channel;
}

bool readBracketed(std::string_view& rest, std::string_view& out) {
    std::string_view s = trimLeft(rest);
    if (s.size() < 2 || s[0] != '[') return false;
    // The first "]" after at least one taken character closes: "[]]" names "]".
    size_t close = s.find(']', 2);
    if (close == std::string_view::npos) return false;
    out = s.substr(1, close - 1);
    rest = s.substr(close + 1);
    return true;
}

}  // namespace oralix

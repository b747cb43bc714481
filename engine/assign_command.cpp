// SEJA: give a variable a value, a built-in value (PARAMS, DATA, CRLF, HORA, DIA, TEMPO) or the
// result of a function (TAMANHO, MAIUSC, TRIM, POS, RAND, PALAVRA, CHR, ASC).
#include "engine/assign_command.h"

#include "base/text.h"
#include "engine/line_cache.h"
#include "engine/operands.h"
#include "engine/system.h"

namespace oralix {

namespace {

void twoDigits(std::string& out, int n) {
    out += static_cast<char>('0' + (n / 10) % 10);
    out += static_cast<char>('0' + n % 10);
}

constexpr std::string_view kWeekdays[] = {"Domingo", "Segunda", "Ter\xE7" "a", "Quarta",
                                          "Quinta",  "Sexta",   "S\xE1" "bado"};

// Hundredths of a second since the interpreter started; right across midnight for runs shorter
// than a week.
int64_t elapsedHundredths(System& sys) {
    LocalTime t = sys.clock.localTime();
    const RunState& run = sys.interp.run;
    int64_t days = t.weekday - run.startWeekday;
    if (days < 0) days += 7;
    int64_t hours = t.hour + 24 * days;
    return ((hours * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths - run.startTime;
}

// The keywords that make up the whole rest of the line. False when the text is none of them.
bool builtInValue(System& sys, std::string_view text, std::string& out) {
    out.clear();
    if (equalsUpper(text, "PARAMS")) {
        const auto& args = sys.interp.args;
        if (args.size() < 2) {
            out = "0";
        } else {
            appendDecimal(out, static_cast<int64_t>(args.size() - 1));
            for (size_t i = 1; i < args.size(); ++i) {
                out += ' ';
                out += args[i];
            }
        }
    } else if (equalsUpper(text, "DATA")) {
        LocalTime t = sys.clock.localTime();
        twoDigits(out, t.day);
        out += '/';
        twoDigits(out, t.month);
        out += '/';
        appendDecimal(out, t.year);
    } else if (equalsUpper(text, "CRLF")) {
        out = "\r\n";
    } else if (equalsUpper(text, "HORA")) {
        LocalTime t = sys.clock.localTime();
        twoDigits(out, t.hour);
        out += ':';
        twoDigits(out, t.minute);
        out += ':';
        twoDigits(out, t.second);
    } else if (equalsUpper(text, "DIA")) {
        out = kWeekdays[sys.clock.localTime().weekday % 7];
    } else if (equalsUpper(text, "TEMPO")) {
        appendDecimal(out, elapsedHundredths(sys));
    } else {
        return false;
    }
    return true;
}

// The one character that "#65" or "000#65" names; empty when the text is not in that notation.
void characterFromCode(std::string_view v, std::string& out) {
    out.clear();
    if (v.size() > 4 && v[3] == '#') {
        for (int i = 0; i < 3; ++i)
            if (v[i] != '0' && v[i] != '1') return;
        v.remove_prefix(3);
    } else if (v.empty() || v[0] != '#') {
        return;
    }
    v.remove_prefix(1);
    if (!v.empty() && v[0] == '0') return;
    auto code = toInteger(v);
    if (!code) return;
    out += static_cast<char>(static_cast<uint32_t>(*code) & 0xFF);
}

// The k-th blank-separated word of the text.
void wordAt(int64_t k, std::string_view text, std::string& out) {
    for (int64_t i = 1; i < k && !text.empty(); ++i) {
        size_t blank = text.find(' ');
        text = blank == std::string_view::npos ? std::string_view() : trim(text.substr(blank + 1));
    }
    out.assign(text.substr(0, text.find(' ')));
}

uint32_t nextRandom(Interpreter& in, uint32_t n) {
    in.randomSeed = in.randomSeed * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(in.randomSeed) * n) >> 32);
}

enum class Fn { Size, Upper, Trim, Pos, Rand, Word, Chr, Asc };
struct FunctionWord {
    std::string_view word;  // with its blank
    Fn fn;
};
constexpr FunctionWord kFunctions[] = {
    {"TAMANHO ", Fn::Size}, {"MAIUSC ", Fn::Upper},  {"TRIM ", Fn::Trim}, {"POS ", Fn::Pos},
    {"RAND ", Fn::Rand},    {"PALAVRA ", Fn::Word}, {"CHR ", Fn::Chr},   {"ASC ", Fn::Asc},
};

// Applies a function to its operands; `ops` keeps what follows them.
bool applyFunction(Interpreter& in, Fn fn, std::string_view& ops, std::string& out) {
    ScratchText a(in.scratch);
    if (!readValue(in, ops, *a)) return false;
    out.clear();
    switch (fn) {
    case Fn::Size: appendDecimal(out, static_cast<int64_t>(a->size())); return true;
    case Fn::Upper: upperCaseInto(*a, out); return true;
    case Fn::Trim: out.assign(trim(*a)); return true;
    case Fn::Chr: characterFromCode(*a, out); return true;
    case Fn::Asc:
        if (a->size() == 1) {
            out = "#";
            appendDecimal(out, static_cast<unsigned char>((*a)[0]));
        }
        return true;
    case Fn::Rand: {
        auto n = toInteger(*a);
        if (!n || *n <= 0) return false;
        appendDecimal(out, nextRandom(in, static_cast<uint32_t>(*n)));
        return true;
    }
    case Fn::Pos: {
        ScratchText text(in.scratch);
        if (!readValue(in, ops, *text)) return false;
        size_t at = a->empty() ? std::string::npos : text->find(*a);
        appendDecimal(out, at == std::string::npos ? 0 : static_cast<int64_t>(at) + 1);
        return true;
    }
    case Fn::Word: {
        auto k = toInteger(*a);
        if (!k || *k < 1) return false;
        ScratchText text(in.scratch);
        if (!readValue(in, ops, *text)) return false;
        wordAt(*k, *text, out);
        return true;
    }
    }
    return false;
}

}  // namespace

namespace {

// SEJA v (expression) as read before on this line: evaluate and store. False when the long way
// must be taken.
bool assignRemembered(Interpreter& in, LineInfo* li, bool& ok) {
    if (!li || li->form.kind != CommandForm::AssignExpression || li->form.epoch != in.vars.epoch()) return false;
    int64_t v;
    switch (evaluateCompiled(li->values[li->form.value].ops, in.vars, v)) {
    case CompiledResult::Ok:
        in.vars.setInteger(li->form.slot, v);
        ok = true;
        return true;
    case CompiledResult::Failed: ok = fail(in, "divis\xE3o por zero"); return true;
    case CompiledResult::Fallback: return false;
    }
    return false;
}

void rememberAssignment(Interpreter& in, LineInfo* li, int slot, std::string_view expression) {
    if (!li) return;
    auto offset = static_cast<uint32_t>(expression.data() - in.program.line(in.run.currentLine).data());
    for (size_t i = 0; i < li->values.size(); ++i) {
        if (li->values[i].offset == offset && li->values[i].epoch == in.vars.epoch()) {
            li->form = {};
            li->form.kind = CommandForm::AssignExpression;
            li->form.epoch = in.vars.epoch();
            li->form.slot = slot;
            li->form.value = i;
        }
    }
}

}  // namespace

namespace {

// What follows the variable: a keyword, a function word (index into kFunctions) or a value.
constexpr int kKeywordForm = -1, kValueForm = -2;

int formOf(System& sys, std::string_view rest, std::string& scratch) {
    // Keywords and function words begin with a letter: the frequent "seja x "text"" need not be
    // compared with them.
    if (!isAsciiLetter(rest[0])) return kValueForm;
    if (builtInValue(sys, rest, scratch)) return kKeywordForm;
    for (size_t i = 0; i < std::size(kFunctions); ++i)
        if (startsWithUpper(rest, kFunctions[i].word)) return static_cast<int>(i);
    return kValueForm;
}

}  // namespace

bool cmdSeja(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    LineInfo* li = in.ownLineInfo(rest);
    bool ok;
    if (assignRemembered(in, li, ok)) return ok;
    ScratchText value(in.scratch);
    int slot, form;
    if (li && li->form.kind == CommandForm::AssignText && li->form.epoch == in.vars.epoch()) {
        // The variable and the kind of value as read on an earlier run of this line.
        slot = li->form.slot;
        form = li->form.valueForm;
        rest.remove_prefix(li->form.value);
    } else {
        std::string_view operands = rest;
        slot = readVariable(in, rest);
        if (slot < 0) return false;
        if (rest.empty()) return fail(in, kMissingValueAfterVariable);
        if (rest[0] == '=') {
            rest = trim(rest.substr(1));
            if (rest.empty()) return fail(in, kMissingValueAfterVariable);
        }
        if (rest[0] == '(') {
            // An expression: its number goes straight into the variable.
            std::string_view expression = rest;
            std::optional<int64_t> v = parenthesisedValue(in, rest);
            if (!v) return false;
            if (!trimLeft(rest).empty()) return fail(in, kSurplusText, trimLeft(rest));
            in.vars.setInteger(slot, *v);
            rememberAssignment(in, li, slot, expression);
            return true;
        }
        form = formOf(sys, rest, *value);
        if (li) {
            li->form = {};
            li->form.kind = CommandForm::AssignText;
            li->form.epoch = in.vars.epoch();
            li->form.slot = slot;
            li->form.valueForm = form;
            li->form.value = static_cast<size_t>(rest.data() - operands.data());
        }
    }
    if (form == kKeywordForm) {
        builtInValue(sys, rest, *value);
    } else if (form == kValueForm) {
        if (!readValue(in, rest, *value)) return false;
        if (!rest.empty()) return fail(in, kSurplusText, rest);
    } else {
        rest.remove_prefix(kFunctions[static_cast<size_t>(form)].word.size());
        if (!applyFunction(in, kFunctions[static_cast<size_t>(form)].fn, rest, *value)) return false;
        if (!rest.empty()) return fail(in, kSurplusText, rest);
    }
    in.vars.setText(slot, *value);
    return true;
}

}  // namespace oralix

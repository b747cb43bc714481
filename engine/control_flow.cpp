// SE, SENÃO, FIM, ENQUANTO, REPETE, DESVIA, CHAMA, RETORNA and TERMINA. Blocks exist only in
// the text: each command steers the run loop by setting the current line.
#include "engine/control_flow.h"

#include "base/text.h"
#include "engine/block_scan.h"
#include "engine/conditions.h"
#include "engine/line_cache.h"
#include "engine/operands.h"
#include "engine/system.h"

namespace oralix {

namespace {

constexpr std::string_view kBadCondition = "condi\xE7\xE3o inv\xE1lida: ";

}  // namespace

bool cmdSe(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    Condition c = readCondition(in, rest);
    if (!c.wellFormed) return fail(in, kBadCondition, rest);
    if (!c.rest.empty()) return c.truth ? in.executeCommandText(c.rest) : true;
    if (!c.truth) skipFalseBlock(in);
    return true;
}

bool cmdSenao(System& sys, std::string_view rest, int) {
    if (!rest.empty()) return fail(sys, kSurplusText, rest);
    skipToEnd(sys.interp, "FIM SE");
    return true;
}

bool cmdEnquanto(System& sys, std::string_view rest, int) {
    Condition c = readCondition(sys.interp, rest);
    if (!c.wellFormed) return fail(sys, kBadCondition, rest);
    if (!c.truth) skipToEnd(sys.interp, "FIM ENQUANTO");
    return true;
}

namespace {

// One pass of a counted loop: the variable becomes base + 1; past the limit, the loop's body is
// skipped.
bool pass(Interpreter& in, int slot, std::optional<int32_t> limit, int64_t base) {
    if (!limit) return fail(in, "o limite n\xE3o \xE9 um n\xFAmero inteiro");
    in.vars.setInteger(slot, base + 1);
    if (*limit < base + 1) skipToEnd(in, "FIM REPETE");
    return true;
}

// The reason for a loop counter the body left without a whole number.
bool counterNotInteger(Interpreter& in, int slot) {
    return fail(in, "o contador do la\xE7o n\xE3o \xE9 um n\xFAmero inteiro: ", in.vars.text(slot));
}

// The REPETE operands as read before on this line. False when the long way must be taken.
bool repeatRemembered(Interpreter& in, LineInfo* li, bool baseFromVariable, bool& ok) {
    if (!li || li->form.kind != CommandForm::Repeat || li->form.epoch != in.vars.epoch()) return false;
    const CommandForm& f = li->form;
    int64_t base = 0;
    if (baseFromVariable) {
        auto v = in.vars.integer(f.slot);
        if (!v) {
            ok = counterNotInteger(in, f.slot);
            return true;
        }
        base = *v;
    }
    std::optional<int32_t> limit = f.limitIsVariable ? in.vars.integer(f.limitSlot) : f.limitNumber;
    ok = pass(in, f.slot, limit, base);
    return true;
}

// Remembers a limit written as a number or a variable; other forms are read each time.
void rememberRepeat(Interpreter& in, LineInfo* li, int slot, std::string_view limitText, int32_t limit) {
    if (!li || limitText.empty()) return;
    CommandForm f;
    f.kind = CommandForm::Repeat;
    f.epoch = in.vars.epoch();
    f.slot = slot;
    char c = limitText[0];
    if (c == '-' || isDigit(c)) {
        f.limitNumber = limit;
    } else if (isAsciiLetter(c)) {
        f.limitIsVariable = true;
        f.limitSlot = Variables::letterSlot(c);
    } else if (c == '$') {
        int limitSlot = readVariable(in, limitText);
        if (limitSlot < 0) return;
        f.limitIsVariable = true;
        f.limitSlot = limitSlot;
    } else {
        return;
    }
    li->form = f;
}

// REPETE's operands read and a pass made. With baseFromVariable the base is the variable's
// current value (FIM REPETE), else 0 (the REPETE line itself).
bool repeatPass(Interpreter& in, std::string_view operands, bool baseFromVariable) {
    LineInfo* li = in.ownLineInfo(operands);
    bool ok;
    if (repeatRemembered(in, li, baseFromVariable, ok)) return ok;
    int slot = readVariable(in, operands);
    if (slot < 0) return false;
    if (operands.empty()) return fail(in, "falta o limite");
    int64_t base = 0;
    if (baseFromVariable) {
        auto v = in.vars.integer(slot);
        if (!v) return counterNotInteger(in, slot);
        base = *v;
    }
    std::string_view limitText = operands;
    std::optional<int32_t> limit;
    if (!readIntegerValue(in, operands, limit) || !limit) return false;
    rememberRepeat(in, li, slot, limitText, *limit);
    return pass(in, slot, limit, base);
}

}  // namespace

bool cmdRepete(System& sys, std::string_view rest, int) { return repeatPass(sys.interp, rest, false); }

bool cmdFim(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    if (rest.empty()) return fail(in, "falta SE, ENQUANTO ou REPETE depois de FIM");
    if (equalsUpper(rest, "ENQUANTO")) {
        int n = findOpeningAbove(in, "ENQUANTO", "FIM ENQUANTO");
        if (n == 0) return fail(in, "FIM ENQUANTO sem ENQUANTO antes");
        in.run.currentLine = n - 1;  // the ENQUANTO line runs next and tests again
        return true;
    }
    if (equalsUpper(rest, "REPETE")) {
        int n = findOpeningAbove(in, "REPETE", "FIM REPETE");
        if (n == 0) return fail(in, "FIM REPETE sem REPETE antes");
        in.run.currentLine = n;
        // The operands of the REPETE line, as its own run of the line split them when it did.
        const LineInfo& opening = in.lineCache.info(n, in.program.generation());
        if (opening.dispatchKnown) return repeatPass(in, opening.rest, true);
        std::string_view line = trim(in.program.line(n));
        return repeatPass(in, trim(line.substr(line.find(' ') + 1)), true);
    }
    return true;  // FIM SE, and any other word, does nothing
}

namespace {

// DESVIA and CHAMA: "@label" without blanks, or one value naming the label.
bool jump(System& sys, std::string_view rest, bool call) {
    Interpreter& in = sys.interp;
    if (in.run.stop) return false;
    if (rest.empty()) return fail(in, "falta o r\xF3tulo");
    LineInfo* li = in.ownLineInfo(rest);
    bool remembered = li && li->form.kind == CommandForm::Jump;
    ScratchText name(in.scratch);
    if (remembered) {
        // "@label" found on an earlier run of this line: the text has not changed since.
    } else if (rest[0] == '@') {
        rest.remove_prefix(1);
        if (rest.find(' ') != std::string_view::npos) return fail(in, "nome de r\xF3tulo com espa\xE7o: @", rest);
        name->assign(rest);
    } else {
        li = nullptr;  // a label named by a value may differ on every run
        if (!readValue(in, rest, *name)) return false;
        if (!rest.empty()) return fail(in, kSurplusText, rest);
    }
    RunState& run = in.run;
    if (call) {
        if (run.callDepth == RunState::kMaxCallDepth) {
            sys.speech.speakWriteLine("Muitas chamadas sem retorno");
            return fail(in, "mais de 20 chamadas sem retorno");
        }
        run.returnLines[static_cast<size_t>(run.callDepth++)] = run.currentLine;
    }
    if (remembered) {
        run.currentLine = li->form.target;
        return true;
    }
    if (!in.findLabel(*name)) return fail(in, "r\xF3tulo n\xE3o encontrado: @", *name);
    if (li) {
        li->form = {};
        li->form.kind = CommandForm::Jump;
        li->form.target = run.currentLine;
    }
    return true;
}

}  // namespace

bool cmdDesvia(System& sys, std::string_view rest, int) { return jump(sys, rest, false); }
bool cmdChama(System& sys, std::string_view rest, int) { return jump(sys, rest, true); }

bool cmdRetorna(System& sys, std::string_view rest, int) {
    RunState& run = sys.interp.run;
    if (!rest.empty()) return fail(sys, kSurplusText, rest);
    if (run.callDepth == 0) {
        sys.speech.speakWriteLine("Retorno sem chamada");
        return fail(sys, "RETORNA sem CHAMA antes");
    }
    run.currentLine = run.returnLines[static_cast<size_t>(--run.callDepth)];
    return true;
}

bool cmdTermina(System& sys, std::string_view rest, int) {
    RunState& run = sys.interp.run;
    run.stop = true;
    run.silentEnd = equalsUpper(rest, "MUDO");
    return true;
}

}  // namespace oralix

// DIGITA, ACIONA and CLICA drive other programs through the input synthesiser; LE MOUSE reads the
// pointer. Points are relative to the foreground window's origin, or to the screen's with TELA.
#include "engine/automation_commands.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "access/input_typing.h"
#include "access/key_names.h"
#include "base/text.h"
#include "engine/operands.h"
#include "engine/system.h"

namespace oralix {

namespace {

// Time for the program with the focus to take each character or key.
constexpr int kPauseMs = 100;
constexpr int kVkReturn = 13;

ScreenPoint origin(System& sys, bool screen) {
    if (screen || !sys.windowOrigin) return {};
    return sys.windowOrigin().value_or(ScreenPoint{});
}

int clampToInt(int64_t n) { return static_cast<int>(std::clamp<int64_t>(n, INT_MIN, INT_MAX)); }

}  // namespace

InputSynth& inputFor(System& sys) {
    InputSynth& input = *sys.input;
    if (!input.available()) {
        const std::string why = input.missing();
        sys.missing.sayOnce(why.empty() ? "n\xE3o h\xE1 como gerar teclas e cliques" : why);
    }
    return input;
}

void copyFocusedLine(System& sys) {
    InputSynth& input = inputFor(sys);
    constexpr int kVkEnd = 35, kVkHome = 36, kVkInsert = 45;
    pressKeyCombo(input, kVkHome, false, false, kPauseMs, false, sys.typingPause);
    pressKeyCombo(input, kVkEnd, false, true, kPauseMs, false, sys.typingPause);
    pressKeyCombo(input, kVkInsert, true, false, kPauseMs, false, sys.typingPause);
}

bool cmdDigita(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    ScratchText text(in.scratch);
    if (!readValue(in, rest, *text)) return false;
    rest = trim(rest);
    const bool withoutEnter = rest == "&";
    if (!rest.empty() && !withoutEnter) return fail(in, kSurplusText, rest);
    InputSynth& input = inputFor(sys);
    typeText(input, *text, kPauseMs, sys.typingPause);
    if (!withoutEnter) pressKeyCombo(input, kVkReturn, false, false, kPauseMs, false, sys.typingPause);
    return true;
}

bool cmdAciona(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    ScratchText key(in.scratch);
    if (!readValue(in, rest, *key)) return false;
    if (key->empty()) return fail(in, "falta a tecla");
    rest = trim(rest);
    if (!rest.empty()) return fail(in, kSurplusText, rest);
    // One character is its bare key: "a" and "A" both press the A key alone.
    if (key->size() == 1) {
        typeCharPlain(inputFor(sys), static_cast<unsigned char>((*key)[0]));
        return true;
    }
    std::optional<KeyCombo> combo = parseKeyCombo(*key);
    if (!combo) return fail(in, "tecla desconhecida: ", *key);
    pressKeyCombo(inputFor(sys), combo->virtualKey, combo->ctrl, combo->shift, kPauseMs, combo->alt, sys.typingPause);
    return true;
}

bool cmdClica(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    rest = trim(rest);
    enum class Click { Single, Double, MoveOnly } click = Click::Single;
    if (takeWordUpper(rest, "DUPLO")) click = Click::Double;
    else if (takeWordUpper(rest, "NULO")) click = Click::MoveOnly;
    skipBlanks(rest);
    const bool screen = takeWordUpper(rest, "TELA");
    std::optional<int32_t> x, y;
    if (!readIntegerValue(in, rest, x) || !x) return false;
    if (!rest.empty() && rest[0] == ',') rest.remove_prefix(1);
    if (!readIntegerValue(in, rest, y) || !y) return false;

    const ScreenPoint base = origin(sys, screen);
    const ScreenPoint at{clampToInt(int64_t{base.x} + *x), clampToInt(int64_t{base.y} + *y)};
    InputSynth& input = inputFor(sys);
    switch (click) {
    case Click::Single: mouseClick(input, at); break;
    case Click::Double: mouseDoubleClick(input, at); break;
    case Click::MoveOnly: input.mouseMove(at); break;
    }
    // Text after y fails the command, but only once the click is done.
    rest = trim(rest);
    return rest.empty() || fail(in, kSurplusText, rest);
}

bool readMousePosition(System& sys, std::string_view rest) {
    Interpreter& in = sys.interp;
    skipBlanks(rest);
    const bool screen = takeWordUpper(rest, "TELA");
    // Without a display the pointer's position is unknown; it reads as the screen's origin.
    const ScreenPoint pointer = inputFor(sys).pointer().value_or(ScreenPoint{});
    const ScreenPoint base = origin(sys, screen);
    int slot = readVariable(in, rest);
    if (slot < 0) return false;
    in.vars.setText(slot, decimal(int64_t{pointer.x} - base.x));
    slot = readVariable(in, rest);
    if (slot < 0) return false;
    in.vars.setText(slot, decimal(int64_t{pointer.y} - base.y));
    rest = trim(rest);
    return rest.empty() || fail(in, kSurplusText, rest);
}

}  // namespace oralix

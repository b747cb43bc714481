// MSAA's words, tried in a fixed order after upper-casing: MONITORA, FIM, CHECA, CAPTURA, AREA,
// NOME, CODIGO/CÓDIGO, TIPO, ESTADO, VALOR; any other word fails.
#include "engine/msaa_commands.h"

#include <cstdint>
#include <string>

#include "base/text.h"
#include "engine/operands.h"
#include "engine/system.h"

namespace oralix {

namespace {

// Says once on standard error what the desktop lacks for the monitor, if it lacks anything.
void sayMissing(System& sys) {
    std::string why = sys.msaa->missing();
    if (!why.empty()) sys.missing.sayOnce(why);
}

// V := text.
bool setVariable(System& sys, std::string_view rest, const std::string& text) {
    int slot = readVariable(sys.interp, rest);
    if (slot < 0) return false;
    sys.interp.vars.setText(slot, text);
    return true;
}

// L T W H := the last rectangle, each as soon as its variable is read.
bool setArea(System& sys, std::string_view rest) {
    const AccessibleRect& r = sys.msaa->location();
    for (int part : {r.left, r.top, r.width, r.height}) {
        int slot = readVariable(sys.interp, rest);
        if (slot < 0) return false;
        sys.interp.vars.setText(slot, decimal(int64_t{part}));
    }
    return true;
}

bool capture(System& sys, std::string_view rest) {
    std::optional<int32_t> x, y;
    // readIntegerValue gives the reason when a value is not a whole number.
    if (!readIntegerValue(sys.interp, rest, x) || !x) return false;
    if (!readIntegerValue(sys.interp, rest, y) || !y) return false;
    // Whether an object was found is not the command's result; a missing service is said.
    if (!sys.msaa->fromPoint(ScreenPoint{*x, *y})) sayMissing(sys);
    return true;
}

}  // namespace

bool cmdMsaa(System& sys, std::string_view rest, int) {
    AccessibilityMonitor& monitor = *sys.msaa;
    skipBlanks(rest);
    if (takeWordUpper(rest, "MONITORA")) {
        if (!monitor.hook(true)) sayMissing(sys);
        return true;
    }
    if (takeWordUpper(rest, "FIM")) {
        monitor.hook(false);
        return true;
    }
    if (takeWordUpper(rest, "CHECA")) {
        // The variable is read first: a wrong operand must not consume an event.
        int slot = readVariable(sys.interp, rest);
        if (slot < 0) return false;
        sys.interp.vars.setText(slot, monitor.nextEvent() ? "1" : "0");
        return true;
    }
    if (takeWordUpper(rest, "CAPTURA")) return capture(sys, rest);
    if (takeWordUpper(rest, "AREA")) return setArea(sys, rest);
    if (takeWordUpper(rest, "NOME")) return setVariable(sys, rest, monitor.name());
    if (takeWordUpper(rest, "CODIGO") || takeWordUpper(rest, "C\xD3" "DIGO"))
        return setVariable(sys, rest, decimal(int64_t{monitor.roleCode()}));
    if (takeWordUpper(rest, "TIPO")) return setVariable(sys, rest, monitor.roleText());
    if (takeWordUpper(rest, "ESTADO")) return setVariable(sys, rest, monitor.stateText());
    if (takeWordUpper(rest, "VALOR")) return setVariable(sys, rest, monitor.value());
    return fail(sys, "palavra desconhecida de MSAA: ", rest);
}

}  // namespace oralix

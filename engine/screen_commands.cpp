// TELA, COR, FUNDO and TITULO: the console window's screen, colours and title.
#include "engine/screen_commands.h"

#include "base/text.h"
#include "engine/operands.h"
#include "engine/system.h"

namespace oralix {

bool cmdTela(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    if (rest.empty()) return false;
    ScratchText text(in.scratch);
    upperCaseInto(rest, *text);
    // One letter names a variable that holds the option, used as it is.
    if (text->size() == 1 && (*text)[0] >= 'A' && (*text)[0] <= 'Z') text->assign(in.vars.text(Variables::letterSlot((*text)[0])));
    std::string_view t = *text;
    Console& console = sys.console;
    if (t == "LIMPA") {
        console.clearConsole();
    } else if (t == "MINIMIZADA") {
        console.minimiseWindow();
    } else if (t == "NORMAL") {
        console.restoreWindow();
    } else if (!t.empty() && t[0] == '@') {
        size_t comma = t.find(',');
        if (comma == std::string_view::npos) return false;
        auto column = toInteger(trim(t.substr(1, comma - 1)));
        auto row = toInteger(trim(t.substr(comma + 1)));
        if (!column || !row) return false;
        console.screen().moveCursor(*column, *row);
    } else {
        return false;
    }
    return true;
}

namespace {

// COR and FUNDO: one whole-number value; only its low 4 bits count.
bool colour(System& sys, std::string_view rest, bool foreground) {
    Interpreter& in = sys.interp;
    std::optional<int32_t> n;
    if (rest.empty() || !readIntegerValue(in, rest, n) || !n) return false;
    if (foreground) sys.console.screen().setForeground(*n);
    else sys.console.screen().setBackground(*n);
    return true;
}

}  // namespace

bool cmdCor(System& sys, std::string_view rest, int) { return colour(sys, rest, true); }
bool cmdFundo(System& sys, std::string_view rest, int) { return colour(sys, rest, false); }

bool cmdTitulo(System& sys, std::string_view rest, int) {
    if (rest.empty()) return false;
    ScratchText title(sys.interp.scratch);
    if (!readValue(sys.interp, rest, *title)) title->clear();
    sys.console.setTitle(*title);
    return true;
}

}  // namespace oralix

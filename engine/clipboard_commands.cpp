// TRANSFERE DE V puts V's text on the clipboard; TRANSFERE PARA V takes the clipboard's text
// into V. The clipboard is the console's: the display's, the desktop's or its own.
#include "engine/clipboard_commands.h"

#include "base/text.h"
#include "engine/operands.h"
#include "engine/system.h"

namespace oralix {

namespace {

// What TRANSFERE PARA takes of the clipboard's text.
constexpr size_t kMaxTransferred = 1023;

// The desktop's clipboard can fail where the console's own cannot: the text stays in the
// program, and the user hears once why other programs do not see it.
void sayClipboardFailure(System& sys) {
    std::string why = sys.console.clipboardFailure();
    if (!why.empty()) sys.missing.sayOnce(why);
}

}  // namespace

std::string clipboardText(System& sys, size_t limit) {
    std::string text = sys.console.clipboardText();
    sayClipboardFailure(sys);
    if (text.size() > limit) text.resize(limit);
    return text;
}

bool cmdTransfere(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    rest = trimLeft(rest);
    const bool toClipboard = takeWordUpper(rest, "DE ");
    if (!toClipboard && !takeWordUpper(rest, "PARA ")) return fail(in, "falta DE ou PARA");
    int slot = readVariable(in, rest);
    if (slot < 0) return false;
    rest = trim(rest);
    if (!rest.empty()) return fail(in, kSurplusText, rest);
    if (toClipboard) {
        // A text of any length goes whole: nothing the script put there is lost.
        sys.console.putClipboardText(in.vars.text(slot));
        sayClipboardFailure(sys);
    } else {
        in.vars.setText(slot, clipboardText(sys, kMaxTransferred));
    }
    return true;
}

}  // namespace oralix

// The handlers of DIGITA, ACIONA and CLICA, and the mouse form of LE: typing, key presses and
// clicks sent to whichever program has the focus, and the pointer's position; and the keys with
// which CAPTURA CAMPO has a field copied.
#pragma once

#include <string_view>

namespace oralix {

class InputSynth;
class System;

// The desktop's input synthesiser; when it cannot send events, what is missing is said once on
// standard error, and the commands go on as if no window took the events.
InputSynth& inputFor(System& sys);
// Home, Shift+End and Ctrl+Insert, each followed by a pause: the program with the focus copies
// the line of its field to the clipboard (CAPTURA CAMPO).
void copyFocusedLine(System& sys);

bool cmdDigita(System& sys, std::string_view rest, int arg);
bool cmdAciona(System& sys, std::string_view rest, int arg);
bool cmdClica(System& sys, std::string_view rest, int arg);
// LE MOUSE / LE RATO: `rest` is what follows the word "MOUSE " or "RATO ".
bool readMousePosition(System& sys, std::string_view rest);

}  // namespace oralix

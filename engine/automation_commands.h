// The handlers of DIGITA, ACIONA and CLICA, and the mouse form of LE: typing, key presses and
// clicks sent to whichever program has the focus, and the pointer's position.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdDigita(System& sys, std::string_view rest, int arg);
bool cmdAciona(System& sys, std::string_view rest, int arg);
bool cmdClica(System& sys, std::string_view rest, int arg);
// LE MOUSE / LE RATO: `rest` is what follows the word "MOUSE " or "RATO ".
bool readMousePosition(System& sys, std::string_view rest);

}  // namespace oralix

// The handlers of JANELA, CAPTURA and HANDLE: other programs' windows found by title and acted
// on, the foreground window's title, and the console's own window.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdJanela(System& sys, std::string_view rest, int arg);
bool cmdCaptura(System& sys, std::string_view rest, int arg);
bool cmdHandle(System& sys, std::string_view rest, int arg);

}  // namespace oralix

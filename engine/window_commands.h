// The handlers of JANELA, CAPTURA and HANDLE: other programs' windows found by title and acted
// on, the foreground window's title, and the console's own window.
#pragma once

#include <string_view>

namespace oralix {

class System;

// Says once on standard error what the desktop lacks, when the last call found something missing.
void sayMissingDesktop(System& sys);

bool cmdJanela(System& sys, std::string_view rest, int arg);
bool cmdCaptura(System& sys, std::string_view rest, int arg);
bool cmdHandle(System& sys, std::string_view rest, int arg);

}  // namespace oralix

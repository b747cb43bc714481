// The console's own window on Windows, for those who must tell it from other programs' windows.
#pragma once

#include <windows.h>

namespace oralix {

// The window the console of this process opened (its class is the console's and its process
// this one); null while it has none.
HWND findConsoleWindow();

}  // namespace oralix

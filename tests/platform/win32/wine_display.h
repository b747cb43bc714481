// Whether the Windows tests that show windows can run: under Wine a window needs an X display
// (DISPLAY); on Windows itself there is always a desktop.
#pragma once

#include <windows.h>

#include <cstdlib>

namespace oralix::testing {

inline bool wineWithoutDisplay() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const bool wine = ntdll && GetProcAddress(ntdll, "wine_get_version");
    const char* display = std::getenv("DISPLAY");
    return wine && !(display && *display);
}

}  // namespace oralix::testing

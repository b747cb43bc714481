// The path and folder of this executable on Windows, in UTF-8 with the system's backslashes.
#include "platform/program_folder.h"

#include <windows.h>

#include <string>

#include "platform/win32/executable_path.h"
#include "platform/win32/wide_text.h"

namespace oralix {

std::wstring executablePath() {
    // Paths may be longer than MAX_PATH: the buffer grows until the whole name fits (Windows
    // truncates and returns the buffer's size when it does not).
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
}

std::string programFolder() {
    const std::wstring path = executablePath();
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    // The root keeps its separator ("C:\"), as "/" does on Linux.
    const size_t end = slash == 0 || (slash == 2 && path[1] == L':') ? slash + 1 : slash;
    return utf8FromWide(std::wstring_view(path).substr(0, end));
}

}  // namespace oralix

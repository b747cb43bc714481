// Environment variables on Windows: read in the system's UTF-16 and handed out in UTF-8 (the
// narrow getenv would give the ANSI code page's bytes, and lose what it cannot hold).
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/win32/wide_text.h"

namespace oralix {

std::optional<std::string> environmentValue(const char* name) {
    std::wstring wideName;  // the names asked for are ASCII
    for (const char* c = name; *c != '\0'; ++c) wideName += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    const wchar_t* v = _wgetenv(wideName.c_str());
    if (v == nullptr) return std::nullopt;
    return utf8FromWide(v);
}

}  // namespace oralix

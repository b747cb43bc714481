// The user's decimal separator from Windows' own locale data.
#include "platform/user_locale.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace oralix {

// `localeName` is a Windows locale name ("pt-BR"); "C" or an unknown name: ".".
std::string decimalSeparator(const std::string& localeName) {
    if (localeName.empty() || localeName == "C") return ".";
    wchar_t separator[8] = {};
    const int n = GetLocaleInfoEx(wideFromUtf8(localeName).c_str(), LOCALE_SDECIMAL, separator, 8);
    if (n <= 1) return ".";
    return utf8FromWide(std::wstring_view(separator, static_cast<size_t>(n - 1)));
}

}  // namespace oralix

// UTF-16 to UTF-8 with Windows' own conversion.
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <climits>

namespace oralix {

std::string utf8FromWide(std::wstring_view text) {
    // Empty text, or text too long for the API's int length, gives an empty string.
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return {};
    const int length = static_cast<int>(text.size());
    // The first call has no buffer and only measures the UTF-8 bytes needed. The length is given
    // explicitly, so no terminator is counted.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
    return out;
}

}  // namespace oralix

namespace oralix {

std::wstring wideFromUtf8(std::string_view text) {
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return {};
    const int length = static_cast<int>(text.size());
    // Measures the UTF-16 units first, then converts into a string of that size.
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    if (units <= 0) return {};
    std::wstring out(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), units);
    return out;
}

}  // namespace oralix

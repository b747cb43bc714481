// The user's locale read without changing the process's own (no setlocale).
#include "platform/user_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <string_view>

namespace oralix {

namespace {

// When the named locale is not installed, its language still tells the usual separator.
std::string separatorOfLanguage(std::string_view name) {
    std::string_view lang = name.substr(0, name.find_first_of("_.@"));
    static constexpr std::string_view kCommaLanguages[] = {
        "pt", "es", "fr", "de", "it", "nl", "ca", "gl", "eu", "ro", "ru", "uk", "be", "bg", "pl", "cs", "sk",
        "sl", "hr", "sr", "bs", "mk", "hu", "el", "tr", "az", "da", "nb", "nn", "no", "sv", "fi", "et", "lv",
        "lt", "is", "id", "vi", "af", "sq", "kk", "ka", "hy", "mn", "uz"};
    for (auto l : kCommaLanguages)
        if (lang == l) return ",";
    return ".";
}

}  // namespace

std::string decimalSeparator(const std::string& localeName) {
    std::string name = localeName.empty() ? "C" : localeName;
    locale_t loc = newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return separatorOfLanguage(name);
    std::string sep = nl_langinfo_l(RADIXCHAR, loc);
    freelocale(loc);
    return sep.empty() ? "." : sep;
}

}  // namespace oralix

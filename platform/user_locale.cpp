// The user's locale read without changing the process's own (no setlocale).
#include "platform/user_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <string_view>

#include "platform/files.h"

namespace oralix {

namespace {

// The locale name that decides numbers, as the C library chooses it.
std::string numericLocaleName() {
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (auto v = environmentValue(var); v && !v->empty()) return *v;
    return "C";
}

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

std::string decimalSeparator() {
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return separatorOfLanguage(numericLocaleName());
    std::string sep = nl_langinfo_l(RADIXCHAR, loc);
    freelocale(loc);
    return sep.empty() ? "." : sep;
}

}  // namespace oralix

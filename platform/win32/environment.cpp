// The parts of the environment that are Windows' own: the settings in %APPDATA%\Oralix, the
// numbers' locale from the user's own locale, the installation's etc\ folder, and the real
// drive letters.
#include "platform/environment.h"

#include <windows.h>

#include "platform/host_environment.h"
#include "platform/win32/wide_text.h"

namespace oralix {

std::string hostSettingsFolder() {
    if (auto appData = nonEmptyEnvironmentValue("APPDATA")) return *appData + "\\Oralix";
    return ".";
}

// The user's locale name ("pt-BR"); "C" when there is none.
std::string hostNumericLocale() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const int n = GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    if (n <= 1) return "C";
    return utf8FromWide(std::wstring_view(name, static_cast<size_t>(n - 1)));
}

bool hostHasDriveLetters() { return true; }
bool hostSpeaksThroughSapi() { return true; }

std::string Environment::legacySettingsFile() const {
    const size_t slash = programFolder.find_last_of("\\/");
    const std::string root = slash == std::string::npos ? "" : programFolder.substr(0, slash);
    return root + "\\etc\\Oralix.ini";
}

}  // namespace oralix

// The parts of the environment that are Linux's own: the XDG settings folder, the C library's
// locale variables, the installation's etc/ folder.
#include "platform/environment.h"
#include "platform/host_environment.h"

namespace oralix {

std::string hostSettingsFolder() {
    if (auto xdg = nonEmptyEnvironmentValue("XDG_CONFIG_HOME")) return *xdg + "/oralix";
    if (auto home = nonEmptyEnvironmentValue("HOME")) return *home + "/.config/oralix";
    return ".";
}

// The locale name that decides numbers, as the C library chooses it.
std::string hostNumericLocale() {
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (auto v = nonEmptyEnvironmentValue(var)) return *v;
    return "C";
}

bool hostHasDriveLetters() { return false; }
bool hostSpeaksThroughSapi() { return false; }

std::string Environment::legacySettingsFile() const {
    size_t slash = programFolder.rfind('/');
    std::string root = slash == std::string::npos || slash == 0 ? "" : programFolder.substr(0, slash);
    return root + "/etc/Oralix.ini";
}

}  // namespace oralix

// Per-user folders on Linux.
#include "platform/paths.h"

#include "platform/files.h"

#include <unistd.h>

#include <climits>

namespace oralix {

std::string settingsFolder() {
    // ORALIX_HOME is the folder itself, with nothing appended; each variable counts only when it
    // is set and not empty.
    if (auto home = environmentValue("ORALIX_HOME"); home && !home->empty()) return *home;
    if (auto xdg = environmentValue("XDG_CONFIG_HOME"); xdg && !xdg->empty()) return *xdg + "/oralix";
    if (auto home = environmentValue("HOME"); home && !home->empty()) return *home + "/.config/oralix";
    // With no usable variable, the working directory holds the settings.
    return ".";
}

std::string settingsFilePath() { return settingsFolder() + "/Oralix.ini"; }

std::string installationDataFolder() {
    if (auto data = environmentValue("ORALIX_DATA"); data && !data->empty()) return *data;
#ifdef ORALIX_DATA_DIR
    return ORALIX_DATA_DIR;
#else
    return "data";
#endif
}

std::string programFolder() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    // "/usr/bin/oralix" gives "/usr/bin"; a program directly in the root gives "/" rather than an
    // empty text.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string legacySettingsFilePath() {
    std::string folder = programFolder();
    size_t slash = folder.rfind('/');
    // The parent of the program's folder: "/opt/oralix/bin" gives "/opt/oralix/etc/Oralix.ini",
    // while a folder of "/" or none gives "/etc/Oralix.ini".
    std::string root = slash == std::string::npos || slash == 0 ? "" : folder.substr(0, slash);
    return root + "/etc/Oralix.ini";
}

}  // namespace oralix

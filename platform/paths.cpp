// Per-user folders on Linux.
#include "platform/paths.h"

#include "platform/files.h"

namespace oralix {

std::string settingsFolder() {
    if (auto home = environmentValue("ORALIX_HOME"); home && !home->empty()) return *home;
    if (auto xdg = environmentValue("XDG_CONFIG_HOME"); xdg && !xdg->empty()) return *xdg + "/oralix";
    if (auto home = environmentValue("HOME"); home && !home->empty()) return *home + "/.config/oralix";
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

}  // namespace oralix

// Where per-user state lives: ORALIX_HOME when set, else the XDG configuration folder.
#pragma once

#include <string>

namespace oralix {

// The settings folder (no trailing slash).
std::string settingsFolder();
// The user's settings file inside it.
std::string settingsFilePath();
// The installation's read-only data folder (no trailing slash): ORALIX_DATA when set, else the
// folder the program was built with.
std::string installationDataFolder();
// The folder of the running program file (no trailing slash); empty when it cannot be found.
std::string programFolder();
// The installation's own settings file, read when a key is missing from the user's (legacy
// settings): etc/Oralix.ini beside the program's folder.
std::string legacySettingsFilePath();

}  // namespace oralix

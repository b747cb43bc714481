// Where per-user state lives: ORALIX_HOME when set, else the XDG configuration folder.
#pragma once

#include <string>

namespace oralix {

// The settings folder (no trailing slash).
std::string settingsFolder();
// The user's settings file inside it.
std::string settingsFilePath();

}  // namespace oralix

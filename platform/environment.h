// What the program takes from its surroundings, read once when it starts and passed down as a
// value: the settings folder, the program's folder, the installation's data folder and the
// locale that decides numbers. Nothing else reads the process environment for these.
#pragma once

#include <string>

namespace oralix {

struct Environment {
    // The settings folder (no trailing slash): ORALIX_HOME when set, else the XDG configuration
    // folder; every piece of per-user state lives under it.
    std::string settingsFolder = ".";
    // The folder of the running program file (no trailing slash).
    std::string programFolder = ".";
    // The installation's read-only data folder (no trailing slash): ORALIX_DATA when set, else
    // as dataFolderFor finds it.
    std::string dataFolder = "data";
    // The name of the locale that decides numbers (LC_ALL, LC_NUMERIC or LANG), "C" when none.
    std::string numericLocale = "C";

    // The user's settings file.
    std::string settingsFile() const { return settingsFolder + "/Oralix.ini"; }
    // The installation's own settings file, read for keys missing from the user's (legacy
    // settings): etc/Oralix.ini beside the program's folder.
    std::string legacySettingsFile() const;
    // The host folder of drive C:.
    std::string driveC() const { return settingsFolder + "/drive_c"; }
};

// The data folder when ORALIX_DATA does not name one. An installed program finds it relative to
// its own folder: share/oralix beside its bin/ folder (`programFolder`/../share/oralix), or,
// unpacked from the Windows zip, the program's folder itself when oxhome is there. A program
// run from the build tree has neither and reads the source tree's data/ it was built from
// (`builtIn`, empty when the build named none) while that exists; when none exists, the
// installation's place, so that what is missing is reported where it belongs.
std::string dataFolderFor(const std::string& programFolder, const std::string& builtIn);

// The process's environment as it is now. Called once by each program's entry point.
Environment readEnvironment();

}  // namespace oralix

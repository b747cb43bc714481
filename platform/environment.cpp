// The process environment of Linux, read once.
#include "platform/environment.h"

#include <optional>

#include "platform/files.h"
#include "platform/program_folder.h"

namespace oralix {

namespace {

std::optional<std::string> nonEmpty(const char* name) {
    auto v = environmentValue(name);
    if (v && v->empty()) return std::nullopt;
    return v;
}

std::string settingsFolderOf() {
    if (auto home = nonEmpty("ORALIX_HOME")) return *home;
    if (auto xdg = nonEmpty("XDG_CONFIG_HOME")) return *xdg + "/oralix";
    if (auto home = nonEmpty("HOME")) return *home + "/.config/oralix";
    return ".";
}

std::string dataFolderOf() {
    if (auto data = nonEmpty("ORALIX_DATA")) return *data;
#ifdef ORALIX_DATA_DIR
    return ORALIX_DATA_DIR;
#else
    return "data";
#endif
}

// The locale name that decides numbers, as the C library chooses it.
std::string numericLocaleOf() {
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (auto v = nonEmpty(var)) return *v;
    return "C";
}

}  // namespace

std::string Environment::legacySettingsFile() const {
    size_t slash = programFolder.rfind('/');
    std::string root = slash == std::string::npos || slash == 0 ? "" : programFolder.substr(0, slash);
    return root + "/etc/Oralix.ini";
}

Environment readEnvironment() {
    Environment e;
    e.settingsFolder = settingsFolderOf();
    std::string own = programFolder();
    e.programFolder = own.empty() ? std::string(".") : std::move(own);
    e.dataFolder = dataFolderOf();
    e.numericLocale = numericLocaleOf();
    return e;
}

}  // namespace oralix

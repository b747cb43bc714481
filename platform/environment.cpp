// The process environment, read once; what differs between systems is in host_environment.h.
#include "platform/environment.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/host_environment.h"
#include "platform/program_folder.h"

namespace oralix {

namespace {

namespace fs = std::filesystem;

// Paths are UTF-8 on every system (Windows converts them to its wide names).
fs::path pathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string textOf(const fs::path& p) {
    std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

#ifdef ORALIX_DATA_DIR
constexpr const char* kBuiltInDataFolder = ORALIX_DATA_DIR;
#else
constexpr const char* kBuiltInDataFolder = "";
#endif

bool isFolder(const fs::path& p) {
    std::error_code error;
    return fs::is_directory(p, error);
}

}  // namespace

std::string dataFolderFor(const std::string& programFolder, const std::string& builtIn) {
    const fs::path installed = (pathOf(programFolder) / ".." / "share" / "oralix").lexically_normal();
    if (isFolder(installed)) return textOf(installed);
    // An unpacked Windows zip: the data's oxhome folder beside the programs.
    if (isFolder(pathOf(programFolder) / "oxhome")) return programFolder;
    if (builtIn.empty() || !isFolder(pathOf(builtIn))) return textOf(installed);
    return builtIn;
}

std::optional<std::string> nonEmptyEnvironmentValue(const char* name) {
    auto v = environmentValue(name);
    if (v && v->empty()) return std::nullopt;
    return v;
}

Environment readEnvironment() {
    Environment e;
    auto home = nonEmptyEnvironmentValue("ORALIX_HOME");
    e.settingsFolder = home ? *home : hostSettingsFolder();
    std::string own = programFolder();
    e.programFolder = own.empty() ? std::string(".") : std::move(own);
    auto data = nonEmptyEnvironmentValue("ORALIX_DATA");
    e.dataFolder = data ? *data : dataFolderFor(e.programFolder, kBuiltInDataFolder);
    e.numericLocale = hostNumericLocale();
    return e;
}

}  // namespace oralix

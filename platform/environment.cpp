// The process environment, read once; what differs between systems is in host_environment.h.
#include "platform/environment.h"

#include "platform/files.h"
#include "platform/host_environment.h"
#include "platform/program_folder.h"

namespace oralix {

namespace {

std::string dataFolderOf() {
    if (auto data = nonEmptyEnvironmentValue("ORALIX_DATA")) return *data;
#ifdef ORALIX_DATA_DIR
    return ORALIX_DATA_DIR;
#else
    return "data";
#endif
}

}  // namespace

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
    e.dataFolder = dataFolderOf();
    e.numericLocale = hostNumericLocale();
    return e;
}

}  // namespace oralix

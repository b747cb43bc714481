/*
 * Reads two [ORALIX] settings for the network commands: the timeout text as stored, and the
 * certificates file name mapped to a host path.
 */
#include "engine/network_settings.h"

#include "engine/system.h"

namespace oralix {

std::optional<std::string> networkTimeoutSetting(const System& sys) { return sys.settings.find("ORALIX", "TIMEOUT_REDE"); }

std::string extraCertificatesFile(const System& sys) {
    const std::string name = sys.settings.read("ORALIX", "CERTIFICADOS");
    // An empty name stays empty and is never passed to settingPath.
    return name.empty() ? std::string() : sys.drives.settingPath(name);
}

}  // namespace oralix

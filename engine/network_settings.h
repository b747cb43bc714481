// The settings the network commands read: the readiness wait and a file of extra trusted
// certificates.
#pragma once

#include <optional>
#include <string>

namespace oralix {

class System;

// [ORALIX] TIMEOUT_REDE (microseconds), or nothing when the key is missing.
std::optional<std::string> networkTimeoutSetting(const System& sys);

// The host path of the file that [ORALIX] CERTIFICADOS names: certificates (PEM) trusted for TLS
// connections and HTTPS downloads besides the system's own. Empty when the key is missing or empty.
std::string extraCertificatesFile(const System& sys);

}  // namespace oralix

// The readiness wait of the network settings, the same on every system.
#include <optional>
#include <string>

#include "base/text.h"
#include "net/tcp_net.h"

namespace oralix {

namespace {

constexpr int defaultReadinessWaitUs = 20000;

}  // namespace

int readinessWaitFrom(const std::optional<std::string>& setting) {
    if (!setting) return defaultReadinessWaitUs;
    std::optional<int32_t> value = toInteger(*setting);
    if (!value) return defaultReadinessWaitUs;
    return *value < 0 ? 0 : *value;
}

}  // namespace oralix

// The accessibility service of the Windows desktop over Microsoft Active Accessibility (oleacc):
// one thread of the service, started on first use, holds the event hooks, a single-threaded COM
// apartment and every IAccessible reference; callers post their requests to it and wait a bounded
// time for the answer, handling the messages other threads send them meanwhile (an object of the
// caller's own windows is read through them).
#pragma once

#include <memory>

#include "platform/accessibility_service.h"

namespace oralix {

std::unique_ptr<AccessibilityService> makeMsaaAccessibility();

}  // namespace oralix

// The accessibility service of the desktop over AT-SPI (libatspi): one thread of the process,
// started on first use, runs every libatspi call with its own GLib main context; callers post
// their requests to it and wait a bounded time for the answer.
#pragma once

#include <memory>

#include "platform/accessibility_service.h"

namespace oralix {

std::unique_ptr<AccessibilityService> makeAtspiAccessibility();

}  // namespace oralix

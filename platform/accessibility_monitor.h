// The accessibility monitor: focus and foreground changes of all programs collected into a ring
// of 100 events while the hook is on, and the properties of the object behind an event or under
// a screen point, kept as the last values read. The rules live here, the same over every
// accessibility service (AT-SPI, or a test's fake).
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "platform/accessibility_service.h"

namespace oralix {

class AccessibilityMonitor {
public:
    static constexpr int kRingSize = 100;

    explicit AccessibilityMonitor(std::unique_ptr<AccessibilityService> service);
    ~AccessibilityMonitor();
    AccessibilityMonitor(const AccessibilityMonitor&) = delete;
    AccessibilityMonitor& operator=(const AccessibilityMonitor&) = delete;

    // On: events start going into the ring; true when the service delivers them. Off: events
    // stop and the current object is released; true. The ring's indices are never reset.
    bool hook(bool on);
    // Reads the object of the oldest unread event; false when there is none or the object cannot
    // be reached (the last values then stay).
    bool nextEvent();
    // Reads the object at a screen point and keeps it as the current object; false when there is
    // none (the last values then stay).
    bool fromPoint(ScreenPoint point);

    // The last values read (texts in Windows-1252).
    const std::string& name() const { return name_; }
    int roleCode() const { return roleCode_; }
    const std::string& roleText() const { return roleText_; }
    // "marcado", "indisponível" or empty.
    const std::string& stateText() const { return stateText_; }
    const std::string& value() const { return value_; }
    const AccessibleRect& location() const { return rect_; }

    // What the desktop lacks for the monitor, after a call found something missing.
    std::string missing() const { return service_->missing(); }

private:
    void deliver(AccessibleEvent event);
    void take(const AccessibleProperties& p);

    std::unique_ptr<AccessibilityService> service_;

    // Filled by the service's thread, emptied by the reader: behind the lock.
    std::mutex lock_;
    bool hooked_ = false;
    std::array<AccessibleEvent, kRingSize> ring_;
    int write_ = 0, read_ = 0;
    // The key of the newest event taken in when it was a focus change; empty otherwise.
    std::string lastFocusKey_;

    std::shared_ptr<AccessibleObject> current_;
    std::string name_, roleText_, stateText_, value_;
    int roleCode_ = 0;
    AccessibleRect rect_;
};

// The monitor of the desktop's accessibility service (AT-SPI), which starts its thread on first use.
std::unique_ptr<AccessibilityMonitor> makeDesktopAccessibilityMonitor();

}  // namespace oralix

// The accessibility monitor's ring of events and its last values, over any accessibility service.
#include "platform/accessibility_monitor.h"

#include <utility>

#include "base/cp1252.h"
#include "platform/accessible_roles.h"

namespace oralix {

namespace {

constexpr char kChecked[] = "marcado";
constexpr char kUnavailable[] = "indispon\xEDvel";
constexpr size_t kMaxRoleText = 200;

}  // namespace

AccessibilityMonitor::AccessibilityMonitor(std::unique_ptr<AccessibilityService> service) : service_(std::move(service)) {}

AccessibilityMonitor::~AccessibilityMonitor() {
    hook(false);
    // The references go back to the service while it still runs.
    std::lock_guard<std::mutex> guard(lock_);
    for (AccessibleEvent& e : ring_) e.object.reset();
}

bool AccessibilityMonitor::hook(bool on) {
    if (!on) {
        bool wasHooked = false;
        {
            std::lock_guard<std::mutex> guard(lock_);
            wasHooked = std::exchange(hooked_, false);
        }
        // Outside the lock: the service may be delivering an event, which takes it.
        if (wasHooked) service_->stopListening();
        current_.reset();
        return true;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (hooked_) return true;
    }
    if (!service_->listen([this](AccessibleEvent e) { deliver(std::move(e)); })) return false;
    std::lock_guard<std::mutex> guard(lock_);
    hooked_ = true;
    lastFocusKey_.clear();
    return true;
}

// One event from the service: foreground and focus changes go into the ring, with no check for
// overflow (100 unread events and the oldest are overwritten; the ring then reads as empty). A
// focus change to the object that took the focus last (a service may say it twice) is dropped.
void AccessibilityMonitor::deliver(AccessibleEvent event) {
    std::shared_ptr<AccessibleObject> dropped;  // released outside the lock
    std::lock_guard<std::mutex> guard(lock_);
    if (!hooked_ || !event.object) return;
    const bool focus = event.kind == AccessibleEventKind::Focus;
    if (focus && !event.key.empty() && event.key == lastFocusKey_) return;
    lastFocusKey_ = focus ? event.key : std::string();
    dropped = std::move(ring_[write_].object);
    ring_[write_] = std::move(event);
    write_ = (write_ + 1) % kRingSize;
}

bool AccessibilityMonitor::nextEvent() {
    std::shared_ptr<AccessibleObject> object;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (read_ == write_) return false;
        object = std::move(ring_[read_].object);
        read_ = (read_ + 1) % kRingSize;
    }
    if (!object) return false;
    std::optional<AccessibleProperties> p = service_->read(*object);
    if (!p) return false;
    take(*p);
    return true;
}

bool AccessibilityMonitor::fromPoint(ScreenPoint point) {
    current_.reset();
    std::shared_ptr<AccessibleObject> object = service_->objectAt(point);
    if (!object) return false;
    std::optional<AccessibleProperties> p = service_->read(*object);
    if (!p) return false;
    take(*p);
    current_ = std::move(object);
    return true;
}

// The values of one reading. Everything but the rectangle is cleared first; an object without a
// role (or whose role cannot be read) gives nothing more, and keeps the rectangle read before.
// A property whose query failed stays cleared; unavailable wins over checked.
void AccessibilityMonitor::take(const AccessibleProperties& p) {
    name_.clear();
    roleText_.clear();
    stateText_.clear();
    value_.clear();
    roleCode_ = p.roleCode.value_or(kRoleNone);
    if (roleCode_ == kRoleNone) return;
    roleText_ = std::string(oralix::roleText(roleCode_).substr(0, kMaxRoleText));
    if (p.rect) rect_ = *p.rect;
    if (p.name) name_ = utf8ToCp1252(*p.name);
    if (p.unavailable) stateText_ = kUnavailable;
    else if (p.checked) stateText_ = kChecked;
    if (p.value) value_ = utf8ToCp1252(*p.value);
}

}  // namespace oralix

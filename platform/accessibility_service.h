// What a desktop's accessibility service gives the accessibility monitor: focus and foreground
// changes from all programs, the object under a screen point, and an object's properties. The
// AT-SPI implementation runs on a thread of its own; tests use a fake.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/input_synth.h"

namespace oralix {

// An object of another program as the service holds it (a reference it releases when this goes).
class AccessibleObject {
public:
    virtual ~AccessibleObject() = default;
};

struct AccessibleRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const AccessibleRect&) const = default;
};

// One reading of an object. A property whose query failed is left out.
struct AccessibleProperties {
    std::optional<int> roleCode;  // a role code (platform/accessible_roles.h); 0: no role
    std::optional<AccessibleRect> rect;  // on the screen
    std::optional<std::string> name;     // UTF-8
    bool checked = false;
    bool unavailable = false;
    std::optional<std::string> value;  // UTF-8
};

enum class AccessibleEventKind { Foreground, Focus };

struct AccessibleEvent {
    AccessibleEventKind kind = AccessibleEventKind::Focus;
    // Names the object among all programs' objects (the same object gives the same key).
    std::string key;
    std::shared_ptr<AccessibleObject> object;
};

class AccessibilityService {
public:
    using EventSink = std::function<void(AccessibleEvent)>;
    virtual ~AccessibilityService() = default;

    // Starts delivering focus and foreground changes of all programs to `sink`, from any thread;
    // false when it cannot, and `missing` then says why (Portuguese, Windows-1252).
    virtual bool listen(EventSink sink) = 0;
    // Stops delivering; events already on their way may still arrive.
    virtual void stopListening() = 0;
    virtual std::string missing() const { return {}; }

    // The deepest object at a screen point; none when there is none or it cannot be had.
    virtual std::shared_ptr<AccessibleObject> objectAt(ScreenPoint point) = 0;
    // The object's properties; nothing when the object cannot be reached at all.
    virtual std::optional<AccessibleProperties> read(const AccessibleObject& object) = 0;
};

}  // namespace oralix

// An accessibility service of the test's making: named objects with the properties a test gives
// them, objects at screen points, and events the test sends (from any thread) while listening.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/accessibility_monitor.h"

namespace oralix::testing {

class FakeAccessibility : public AccessibilityService {
public:
    struct Object : AccessibleObject {
        explicit Object(std::string key) : key(std::move(key)) {}
        std::string key;
    };

    bool listen(EventSink sink) override {
        if (!canListen) return false;
        sink_ = std::move(sink);
        ++listens;
        return true;
    }
    void stopListening() override { sink_ = nullptr; }
    std::string missing() const override { return lacking; }

    std::shared_ptr<AccessibleObject> objectAt(ScreenPoint point) override {
        auto at = points.find({point.x, point.y});
        return at == points.end() ? nullptr : std::make_shared<Object>(at->second);
    }
    std::optional<AccessibleProperties> read(const AccessibleObject& object) override {
        auto found = objects.find(static_cast<const Object&>(object).key);
        if (found == objects.end()) return std::nullopt;  // gone
        return found->second;
    }

    // Sends an event for the named object, as the desktop would while the monitor listens.
    void send(AccessibleEventKind kind, const std::string& key) {
        if (sink_) sink_(AccessibleEvent{kind, key, std::make_shared<Object>(key)});
    }
    void focus(const std::string& key) { send(AccessibleEventKind::Focus, key); }
    bool listening() const { return sink_ != nullptr; }

    std::map<std::string, AccessibleProperties> objects;      // by key; UTF-8 texts
    std::map<std::pair<int, int>, std::string> points;        // screen point -> object key
    bool canListen = true;
    int listens = 0;
    std::string lacking;  // what missing() says (Windows-1252)

private:
    EventSink sink_;
};

}  // namespace oralix::testing

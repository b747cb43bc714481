// AT-SPI behind the accessibility service: events of focus and foreground changes into the
// monitor's sink, the object at a screen point, and an object's properties, all read on the
// AT-SPI thread (platform/atspi_thread.h), which also holds every reference to AT-SPI's objects.
#include "platform/atspi_accessibility.h"

#include <atspi/atspi.h>

#include <cstdio>
#include <utility>

#include "platform/accessibility_monitor.h"
#include "platform/accessible_roles.h"
#include "platform/atspi_thread.h"

namespace oralix {

namespace {

// How deep a point's object is looked for below its window.
constexpr int kMaxDepth = 64;

// A reference to an AT-SPI object, released on the AT-SPI thread.
class AtspiObjectRef : public AccessibleObject {
public:
    explicit AtspiObjectRef(AtspiAccessible* object) : object_(object) {}
    ~AtspiObjectRef() override {
        AtspiAccessible* object = object_;
        AtspiThread::instance().post([object] { g_object_unref(object); });
    }
    AtspiAccessible* get() const { return object_; }

private:
    AtspiAccessible* object_;
};

// The object's name among all programs' objects: its program's bus name and its path.
std::string keyOf(AtspiAccessible* a) {
    AtspiObject* o = ATSPI_OBJECT(a);
    if (!o->app || !o->app->bus_name || !o->path) return {};
    return std::string(o->app->bus_name) + o->path;
}

// Focus gained (state-changed:focused with detail 1, or the older focus: event) and a window
// activated, from any program.
void onEvent(AtspiEvent* event, void*) {
    const std::string type = event->type ? event->type : "";
    AccessibleEventKind kind = AccessibleEventKind::Focus;
    bool wanted = event->source != nullptr;
    if (type.starts_with("window:activate")) kind = AccessibleEventKind::Foreground;
    else if (type.starts_with("object:state-changed:focused")) wanted = wanted && event->detail1 == 1;
    else if (!type.starts_with("focus:")) wanted = false;
    if (wanted) {
        AtspiAccessible* source = static_cast<AtspiAccessible*>(g_object_ref(event->source));
        AtspiThread::instance().deliver(AccessibleEvent{kind, keyOf(source), std::make_shared<AtspiObjectRef>(source)});
    }
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

constexpr const char* kEventTypes[] = {"object:state-changed:focused", "focus:", "window:activate"};

template <typename T>
void unref(T* object) {
    if (object) g_object_unref(object);
}

std::optional<AccessibleRect> extentsOf(AtspiAccessible* a) {
    AtspiComponent* c = atspi_accessible_get_component_iface(a);
    if (!c) return std::nullopt;
    GError* error = nullptr;
    AtspiRect* r = atspi_component_get_extents(c, ATSPI_COORD_TYPE_SCREEN, &error);
    std::optional<AccessibleRect> out;
    if (r && !error) out = AccessibleRect{r->x, r->y, r->width, r->height};
    g_free(r);
    g_clear_error(&error);
    unref(c);
    return out;
}

std::optional<std::string> owned(gchar* text, GError*& error) {
    std::optional<std::string> out;
    if (text && !error) out = std::string(text);
    g_free(text);
    g_clear_error(&error);
    return out;
}

// The value as Windows gives it: an edit field's text, or the number of a slider, spin button or
// progress bar; nothing for other objects (and for password fields).
std::optional<std::string> valueOf(AtspiAccessible* a, int roleCode, AtspiRole role) {
    GError* error = nullptr;
    if (roleCode == 42 && role != ATSPI_ROLE_PASSWORD_TEXT) {
        if (AtspiText* t = atspi_accessible_get_text_iface(a)) {
            gint count = atspi_text_get_character_count(t, &error);
            std::optional<std::string> text;
            if (!error) text = owned(atspi_text_get_text(t, 0, count, &error), error);
            g_clear_error(&error);
            unref(t);
            if (text) return text;
        }
    }
    AtspiValue* v = atspi_accessible_get_value_iface(a);
    if (!v) return std::nullopt;
    double number = atspi_value_get_current_value(v, &error);
    unref(v);
    if (error) {
        g_clear_error(&error);
        return std::nullopt;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", number);
    return std::string(text);
}

// Runs on the AT-SPI thread.
AccessibleProperties propertiesOf(AtspiAccessible* a) {
    AccessibleProperties p;
    GError* error = nullptr;
    AtspiRole role = atspi_accessible_get_role(a, &error);
    if (error) {
        g_clear_error(&error);
        return p;
    }
    gchar* roleName = atspi_role_get_name(role);
    p.roleCode = roleCodeForAtspiRole(roleName ? roleName : "");
    g_free(roleName);
    if (*p.roleCode == kRoleNone) return p;
    p.rect = extentsOf(a);
    p.name = owned(atspi_accessible_get_name(a, &error), error);
    if (AtspiStateSet* states = atspi_accessible_get_state_set(a)) {
        p.checked = atspi_state_set_contains(states, ATSPI_STATE_CHECKED);
        // Objects that say nothing of their state (programs, some containers) are not disabled.
        p.unavailable = !atspi_state_set_is_empty(states) && !atspi_state_set_contains(states, ATSPI_STATE_ENABLED) &&
                        !atspi_state_set_contains(states, ATSPI_STATE_DEFUNCT);
        unref(states);
    }
    p.value = valueOf(a, *p.roleCode, role);
    return p;
}

bool showingAt(AtspiAccessible* window, ScreenPoint point, bool& active) {
    AtspiStateSet* states = atspi_accessible_get_state_set(window);
    bool showing = states && atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
    active = states && atspi_state_set_contains(states, ATSPI_STATE_ACTIVE);
    unref(states);
    if (!showing) return false;
    std::optional<AccessibleRect> r = extentsOf(window);
    return r && point.x >= r->left && point.y >= r->top && point.x < r->left + r->width && point.y < r->top + r->height;
}

// The showing top-level window that holds the point, the active one first; a new reference.
AtspiAccessible* windowAt(ScreenPoint point) {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop) return nullptr;
    AtspiAccessible* found = nullptr;
    GError* error = nullptr;
    const gint apps = atspi_accessible_get_child_count(desktop, &error);
    g_clear_error(&error);
    for (gint i = 0; i < apps; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, &error);
        g_clear_error(&error);
        if (!app) continue;
        const gint windows = atspi_accessible_get_child_count(app, &error);
        g_clear_error(&error);
        bool activeFound = false;
        for (gint j = 0; j < windows && !activeFound; ++j) {
            AtspiAccessible* window = atspi_accessible_get_child_at_index(app, j, &error);
            g_clear_error(&error);
            if (!window) continue;
            bool active = false;
            if (showingAt(window, point, active) && (!found || active)) {
                unref(found);
                found = static_cast<AtspiAccessible*>(g_object_ref(window));
                activeFound = active;
            }
            unref(window);
        }
        unref(app);
        if (activeFound) break;
    }
    unref(desktop);
    return found;
}

// The deepest object at the point; a new reference, or null.
AtspiAccessible* objectAtPoint(ScreenPoint point) {
    AtspiAccessible* current = windowAt(point);
    for (int depth = 0; current && depth < kMaxDepth; ++depth) {
        AtspiComponent* c = atspi_accessible_get_component_iface(current);
        if (!c) break;
        GError* error = nullptr;
        AtspiAccessible* child = atspi_component_get_accessible_at_point(c, point.x, point.y, ATSPI_COORD_TYPE_SCREEN, &error);
        g_clear_error(&error);
        unref(c);
        if (!child || child == current) {
            unref(child);
            break;
        }
        unref(current);
        current = child;
    }
    return current;
}

class AtspiAccessibility : public AccessibilityService {
public:
    bool listen(EventSink sink) override {
        AtspiThread& thread = AtspiThread::instance();
        if (!thread.ready()) return false;
        thread.setSink(std::move(sink));
        std::optional<bool> registered = thread.call<bool>([] {
            if (!listener_) listener_ = atspi_event_listener_new(onEvent, nullptr, nullptr);
            bool all = true;
            for (const char* type : kEventTypes) {
                GError* error = nullptr;
                all = atspi_event_listener_register(listener_, type, &error) && all;
                g_clear_error(&error);
            }
            return all;
        });
        if (registered.value_or(false)) return true;
        stopListening();
        return false;
    }

    void stopListening() override {
        AtspiThread& thread = AtspiThread::instance();
        thread.setSink(nullptr);
        thread.post([] {
            if (!listener_) return;
            for (const char* type : kEventTypes) {
                GError* error = nullptr;
                atspi_event_listener_deregister(listener_, type, &error);
                g_clear_error(&error);
            }
        });
    }

    std::string missing() const override { return AtspiThread::instance().problem(); }

    std::shared_ptr<AccessibleObject> objectAt(ScreenPoint point) override {
        AtspiThread& thread = AtspiThread::instance();
        if (!thread.ready()) return nullptr;
        using Found = std::shared_ptr<AccessibleObject>;
        std::optional<Found> found = thread.call<Found>([point]() -> Found {
            AtspiAccessible* object = objectAtPoint(point);
            return object ? std::make_shared<AtspiObjectRef>(object) : nullptr;
        });
        return found.value_or(nullptr);
    }

    std::optional<AccessibleProperties> read(const AccessibleObject& object) override {
        auto* ref = dynamic_cast<const AtspiObjectRef*>(&object);
        AtspiThread& thread = AtspiThread::instance();
        if (!ref || !thread.ready()) return std::nullopt;
        AtspiAccessible* a = ref->get();
        return thread.call<AccessibleProperties>([a] { return propertiesOf(a); });
    }

private:
    // Lives on the AT-SPI thread for the life of the process.
    static inline AtspiEventListener* listener_ = nullptr;
};

}  // namespace

std::unique_ptr<AccessibilityService> makeAtspiAccessibility() { return std::make_unique<AtspiAccessibility>(); }

std::unique_ptr<AccessibilityMonitor> makeDesktopAccessibilityMonitor() {
    return std::make_unique<AccessibilityMonitor>(makeAtspiAccessibility());
}

}  // namespace oralix

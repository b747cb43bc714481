// AT-SPI behind the accessibility service. libatspi is not thread-safe: everything that touches
// it, the references to its objects included, runs on the one AT-SPI thread. That thread starts
// on first use, checks that the session bus and the accessibility bus answer (libatspi itself
// would wait long, or abort, without them), and then runs its GLib main context: the registry's
// events arrive there and requests are posted to it. Every wait for it is bounded.
#include "platform/atspi_accessibility.h"

#include <atspi/atspi.h>
#include <dbus/dbus.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/accessibility_monitor.h"
#include "platform/accessible_roles.h"

namespace oralix {

namespace {

// Each D-Bus call of libatspi to a program gives up after this long.
constexpr int kCallTimeoutMs = 1500;
// The accessibility bus's address, asked of the session bus before libatspi starts.
constexpr int kBusCheckTimeoutMs = 3000;
// How long a caller waits for the thread: to start, and for one request.
constexpr auto kStartWait = std::chrono::milliseconds(8000);
constexpr auto kRequestWait = std::chrono::milliseconds(6000);
// How deep a point's object is looked for below its window.
constexpr int kMaxDepth = 64;

constexpr const char* kNoSessionBus = "n\xE3o h\xE1 sess\xE3o D-Bus (DBUS_SESSION_BUS_ADDRESS): sem eventos de acessibilidade";
constexpr const char* kNoA11yBus = "o barramento de acessibilidade (AT-SPI) n\xE3o responde: sem eventos de acessibilidade";
constexpr const char* kNoStart = "o AT-SPI n\xE3o p\xF4" "de ser iniciado: sem eventos de acessibilidade";
constexpr const char* kNoAnswer = "o AT-SPI n\xE3o respondeu a tempo";

// The session bus's address as libdbus would find it, without starting a bus of its own.
std::string sessionBusAddress() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        std::string path = std::string(run) + "/bus";
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return "unix:path=" + path;
    }
    return {};
}

// Empty when libatspi can start quickly: the accessibility bus is named outright, or the session
// bus gives its address in time. Otherwise what is missing.
std::string busProblem() {
    if (const char* a = std::getenv("AT_SPI_BUS_ADDRESS"); a && *a) return {};
    const std::string address = sessionBusAddress();
    if (address.empty()) return kNoSessionBus;
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
    if (!bus) {
        dbus_error_free(&error);
        return kNoSessionBus;
    }
    std::string problem = kNoA11yBus;
    if (dbus_bus_register(bus, &error)) {
        DBusMessage* call = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
        DBusMessage* reply = call ? dbus_connection_send_with_reply_and_block(bus, call, kBusCheckTimeoutMs, &error) : nullptr;
        if (reply) {
            problem.clear();
            dbus_message_unref(reply);
        }
        if (call) dbus_message_unref(call);
    } else {
        problem = kNoSessionBus;
    }
    dbus_error_free(&error);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return problem;
}

// The one thread of the process that speaks to libatspi.
class AtspiThread {
public:
    static AtspiThread& instance() {
        static AtspiThread thread;
        return thread;
    }

    ~AtspiThread() {
        std::unique_lock<std::mutex> guard(lock_);
        if (!thread_.joinable()) return;
        guard.unlock();
        post([this] { g_main_loop_quit(loop_); });
        thread_.join();
    }

    // Starts the thread on first call; true once libatspi is ready. When not, `problem` says why.
    bool ready() {
        std::unique_lock<std::mutex> guard(lock_);
        if (!thread_.joinable()) {
            context_ = g_main_context_new();
            loop_ = g_main_loop_new(context_, FALSE);
            thread_ = std::thread([this] { run(); });
        }
        if (!changed_.wait_for(guard, kStartWait, [this] { return state_ != State::Starting; })) problem_ = kNoAnswer;
        return state_ == State::Ready;
    }
    std::string problem() const {
        std::lock_guard<std::mutex> guard(lock_);
        return problem_;
    }

    // Runs the job on the thread (at once when called there).
    void post(std::function<void()> job) {
        auto* heap = new std::function<void()>(std::move(job));
        g_main_context_invoke_full(
            context_, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    // Runs the job on the thread and gives its result; nothing when it does not come in time (the
    // job still runs, and what it makes is dropped on the thread).
    template <typename T>
    std::optional<T> call(std::function<T()> job) {
        struct Pending {
            std::mutex lock;
            std::condition_variable done;
            std::optional<T> result;
        };
        auto pending = std::make_shared<Pending>();
        post([pending, job = std::move(job)] {
            T result = job();
            std::lock_guard<std::mutex> guard(pending->lock);
            pending->result = std::move(result);
            pending->done.notify_all();
        });
        std::unique_lock<std::mutex> guard(pending->lock);
        if (!pending->done.wait_for(guard, kRequestWait, [&] { return pending->result.has_value(); })) {
            std::lock_guard<std::mutex> g(lock_);
            problem_ = kNoAnswer;
            return std::nullopt;
        }
        return std::move(pending->result);
    }

    // The receiver of events; cleared (and no delivery in progress) once setSink returns.
    void setSink(AccessibilityService::EventSink sink) {
        std::lock_guard<std::mutex> guard(sinkLock_);
        sink_ = std::move(sink);
    }
    void deliver(AccessibleEvent event) {
        std::lock_guard<std::mutex> guard(sinkLock_);
        if (sink_) sink_(std::move(event));
    }

private:
    enum class State { Starting, Ready, Failed };

    AtspiThread() = default;

    void run() {
        g_main_context_push_thread_default(context_);
        std::string problem = busProblem();
        if (problem.empty()) {
            atspi_set_timeout(kCallTimeoutMs, 0);
            if (atspi_init() > 1) problem = kNoStart;
            else atspi_set_main_context(context_);
        }
        {
            std::lock_guard<std::mutex> guard(lock_);
            problem_ = problem;
            state_ = problem.empty() ? State::Ready : State::Failed;
        }
        changed_.notify_all();
        // Without libatspi the loop still runs: posted jobs (quitting) need it.
        g_main_loop_run(loop_);
        while (g_main_context_iteration(context_, FALSE)) {
        }
        g_main_context_pop_thread_default(context_);
    }

    mutable std::mutex lock_;
    std::condition_variable changed_;
    State state_ = State::Starting;
    std::string problem_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    std::thread thread_;

    std::mutex sinkLock_;
    AccessibilityService::EventSink sink_;
};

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

// The AT-SPI thread: the check of the buses, libatspi's start, and the loop that runs posted jobs.
#include "platform/atspi_thread.h"

#include <atspi/atspi.h>
#include <dbus/dbus.h>
#include <sys/stat.h>

#include <cstdlib>
#include <utility>

namespace oralix {

namespace {

// Each D-Bus call of libatspi to a program gives up after this long.
constexpr int kCallTimeoutMs = 1500;
// The accessibility bus's address, asked of the session bus before libatspi starts.
constexpr int kBusCheckTimeoutMs = 3000;
// How long a caller waits for the thread to start.
constexpr auto kStartWait = std::chrono::milliseconds(8000);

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

}  // namespace

AtspiThread& AtspiThread::instance() {
    static AtspiThread thread;
    return thread;
}

AtspiThread::~AtspiThread() {
    std::unique_lock<std::mutex> guard(lock_);
    if (!thread_.joinable()) return;
    guard.unlock();
    post([this] { g_main_loop_quit(loop_); });
    thread_.join();
}

bool AtspiThread::ready() {
    std::unique_lock<std::mutex> guard(lock_);
    if (!thread_.joinable()) {
        context_ = g_main_context_new();
        loop_ = g_main_loop_new(context_, FALSE);
        thread_ = std::thread([this] { run(); });
    }
    if (!changed_.wait_for(guard, kStartWait, [this] { return state_ != State::Starting; })) problem_ = kNoAnswer;
    return state_ == State::Ready;
}

std::string AtspiThread::problem() const {
    std::lock_guard<std::mutex> guard(lock_);
    return problem_;
}

void AtspiThread::noteUnanswered() {
    std::lock_guard<std::mutex> guard(lock_);
    problem_ = kNoAnswer;
}

void AtspiThread::post(std::function<void()> job) {
    if (!context_) return;  // never started: nothing of libatspi to act on
    auto* heap = new std::function<void()>(std::move(job));
    g_main_context_invoke_full(
        context_, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void AtspiThread::setSink(AccessibilityService::EventSink sink) {
    std::lock_guard<std::mutex> guard(sinkLock_);
    sink_ = std::move(sink);
}

void AtspiThread::deliver(AccessibleEvent event) {
    std::lock_guard<std::mutex> guard(sinkLock_);
    if (sink_) sink_(std::move(event));
}

void AtspiThread::run() {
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

}  // namespace oralix

// The one thread of the process that speaks to libatspi, which is not thread-safe. It starts on
// first use, checks that the session bus and the accessibility bus answer (without them libatspi
// would wait long, or abort), and then runs a GLib main context of its own: AT-SPI's events
// arrive there and other threads post their requests to it, waiting a bounded time for answers.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/accessibility_service.h"

struct _GMainContext;
struct _GMainLoop;

namespace oralix {

class AtspiThread {
public:
    static AtspiThread& instance();
    // Ends the loop and joins the thread (each libatspi call in progress is bounded in time).
    ~AtspiThread();
    AtspiThread(const AtspiThread&) = delete;
    AtspiThread& operator=(const AtspiThread&) = delete;

    // Starts the thread on first call; true once libatspi is ready. When not, `problem` says why
    // (Portuguese, Windows-1252); it also names a request that was not answered in time.
    bool ready();
    std::string problem() const;

    // Runs the job on the thread (at once when called there).
    void post(std::function<void()> job);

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
            noteUnanswered();
            return std::nullopt;
        }
        return std::move(pending->result);
    }

    // The receiver of AT-SPI's events; once setSink returns, the one before it is not running and
    // will not run again.
    void setSink(AccessibilityService::EventSink sink);
    void deliver(AccessibleEvent event);

private:
    enum class State { Starting, Ready, Failed };
    static constexpr auto kRequestWait = std::chrono::milliseconds(6000);

    AtspiThread() = default;
    void run();
    void noteUnanswered();

    mutable std::mutex lock_;
    std::condition_variable changed_;
    State state_ = State::Starting;
    std::string problem_;
    _GMainContext* context_ = nullptr;
    _GMainLoop* loop_ = nullptr;
    std::thread thread_;

    std::mutex sinkLock_;
    AccessibilityService::EventSink sink_;
};

}  // namespace oralix

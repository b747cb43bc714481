// Two interpreters of one test talking to each other over loopback, each on its own thread.
//
// Both runs keep their manual clocks, so a network wait (LE's 30-second limit on a channel,
// OBSERVA polled between ESPERA pauses, SERVE's wait for a client) costs no wall-clock time.
// What keeps the two in step is the pause: every poll of a network wait goes through the
// console's delay, and a run that pauses goes on only once the other run has paused after it, or
// has ended. So whatever one run sends before its own next wait has been sent when the other's pause
// ends, and a line that has not come after LE's 300 polls was really never sent, however the
// threads were scheduled.
//
// A pause that waits on the other run for longer than a generous wall-clock guard gives up and
// marks a stall: the other run was blocked somewhere that does not go through the console's
// delay (where a user's keys would not be seen either). From then on neither is held back.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "tests/support/script_run.h"

namespace oralix::testing {

class ScriptPeers {
public:
    static constexpr std::chrono::seconds kStallGuard{30};

    // Hooks the pauses of both runs, which must outlive this object.
    ScriptPeers(ScriptRun& first, ScriptRun& second) : runs_{&first, &second} {
        first.setAfterPause([this] { paused(0); });
        second.setAfterPause([this] { paused(1); });
    }
    ~ScriptPeers() {
        runs_[0]->setAfterPause({});
        runs_[1]->setAfterPause({});
    }
    ScriptPeers(const ScriptPeers&) = delete;
    ScriptPeers& operator=(const ScriptPeers&) = delete;

    // Runs the two scripts at once, each on its own thread, and gives both results.
    std::pair<ScriptResult, ScriptResult> run(std::string_view firstScript, std::string_view secondScript) {
        std::array<ScriptResult, 2> results;
        std::array<std::string, 2> errors;
        auto body = [&](int side, std::string_view script) {
            try {
                results[side] = runs_[side]->run(script);
            } catch (const std::exception& e) {
                errors[side] = e.what();
            }
            std::lock_guard lock(mutex_);
            ended_[side] = true;
            changed_.notify_all();
        };
        std::thread second(body, 1, secondScript);
        body(0, firstScript);
        second.join();
        for (const auto& e : errors)
            if (!e.empty()) throw std::runtime_error("a run threw: " + e);
        return {results[0], results[1]};
    }

    // True when a pause gave up waiting on the other run.
    bool stalled() const {
        std::lock_guard lock(mutex_);
        return stalled_;
    }

private:
    void paused(int me) {
        const int other = 1 - me;
        std::unique_lock lock(mutex_);
        ++pauses_[me];
        changed_.notify_all();
        // Each pause waits for the other's next one: two runs that both wait take turns, and a
        // run that goes on working holds the other back until it waits too.
        // After a stall the runs go on unchecked, so that the test ends soon and fails.
        const uint64_t seen = pauses_[other];
        if (!stalled_ && !changed_.wait_for(lock, kStallGuard, [&] { return ended_[other] || pauses_[other] != seen; }))
            stalled_ = true;
    }

    std::array<ScriptRun*, 2> runs_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::array<uint64_t, 2> pauses_{};
    std::array<bool, 2> ended_{};
    bool stalled_ = false;
};

}  // namespace oralix::testing

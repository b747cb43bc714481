// What the speech benchmarks time sound with: a stand-in sound device that notes when it was
// fed and reset (instant, or playing in real time at the sound's rate), and one key that
// arrives at a chosen moment.
#pragma once

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_output.h"
#include "platform/console_io.h"
#include "platform/key_script.h"

namespace oralix::bench {

using SteadyClock = std::chrono::steady_clock;
using TimePoint = SteadyClock::time_point;

inline double ms(SteadyClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A sound device that notes when it was first fed and when it was reset. Instant: every block is
// over as soon as it is written. Otherwise blocks play one after the other at the format's rate.
class TimedDevice : public AudioOutput {
public:
    int open(const WaveFormat& f) override {
        format_ = f;
        return 0;
    }
    void close() override {}
    bool write(const uint8_t*, size_t length) override {
        TimePoint now = SteadyClock::now();
        if (!firstBlock) firstBlock = now;
        lastWrite = now;
        if (instant) return true;
        int bytesPerSecond = std::max(1, format_.rate * format_.channels * std::max(1, format_.bits / 8));
        TimePoint start = std::max(now, playEnd_);
        playEnd_ = start + std::chrono::microseconds(static_cast<int64_t>(length) * 1000000 / bytesPerSecond);
        ends_.push_back(playEnd_);
        return true;
    }
    int blocksInFlight() override {
        TimePoint now = SteadyClock::now();
        while (!ends_.empty() && ends_.front() <= now) ends_.pop_front();
        return static_cast<int>(ends_.size());
    }
    void reset() override {
        if (!ends_.empty() && !resetAt) resetAt = SteadyClock::now();
        ends_.clear();
        playEnd_ = SteadyClock::now();
    }
    // The moment the device went quiet: its reset, or the end of the last block it played.
    TimePoint quietAt() const { return resetAt ? *resetAt : playEnd_; }
    void rewind() {
        firstBlock.reset();
        lastWrite.reset();
        resetAt.reset();
        ends_.clear();
        playEnd_ = SteadyClock::now();
    }

    bool instant = true;
    std::optional<TimePoint> firstBlock, lastWrite, resetAt;

private:
    WaveFormat format_;
    TimePoint playEnd_ = SteadyClock::now();
    std::deque<TimePoint> ends_;
};

// One key ("x") that arrives at a chosen moment.
class TimedKey : public KeyInput {
public:
    TimedKey() {
        std::vector<ScriptedKey> k;
        std::string error;
        parseKeyScript("x", k, error);
        events_ = k.at(0).events;
    }
    void poll(std::vector<KeyEvent>& events) override {
        if (arrival_ && !delivered_ && SteadyClock::now() >= *arrival_) {
            events.insert(events.end(), events_.begin(), events_.end());
            delivered_ = true;
        }
    }
    bool waitForKey(std::vector<KeyEvent>&) override { return false; }
    void arm(std::optional<TimePoint> at) {
        arrival_ = at;
        delivered_ = false;
    }

private:
    std::vector<KeyEvent> events_;
    std::optional<TimePoint> arrival_;
    bool delivered_ = false;
};

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace oralix::bench

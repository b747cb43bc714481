// Time source: local date and time, a monotonic millisecond count and sleeping.
#pragma once

#include <cstdint>
#include <memory>

namespace oralix {

struct LocalTime {
    int year = 2000, month = 1, day = 1;
    int weekday = 6;  // 0 = Sunday … 6 = Saturday
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime localTime() = 0;
    virtual int64_t monotonicMs() = 0;
    virtual void sleepMs(int64_t ms) = 0;
};

std::unique_ptr<Clock> makeSystemClock();

// A clock that only moves when told to (sleeping moves it): for tests and headless runs that
// must not depend on the wall clock.
class ManualClock : public Clock {
public:
    explicit ManualClock(LocalTime start = {}) : start_(start) {}
    LocalTime localTime() override;
    int64_t monotonicMs() override { return elapsedMs_; }
    void sleepMs(int64_t ms) override {
        if (ms > 0) elapsedMs_ += ms;
    }
    void advance(int64_t ms) { sleepMs(ms); }

private:
    LocalTime start_;
    int64_t elapsedMs_ = 0;
};

}  // namespace oralix

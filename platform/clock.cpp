// The system clock (POSIX) and the manual clock.
#include "platform/clock.h"

#include <ctime>
#include <time.h>

namespace oralix {

namespace {
class SystemClock : public Clock {
public:
    LocalTime localTime() override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        std::tm tm{};
        localtime_r(&ts.tv_sec, &tm);
        LocalTime t;
        t.year = tm.tm_year + 1900;
        t.month = tm.tm_mon + 1;
        t.day = tm.tm_mday;
        t.weekday = tm.tm_wday;
        t.hour = tm.tm_hour;
        t.minute = tm.tm_min;
        t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
        t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
        return t;
    }
    int64_t monotonicMs() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }
    void sleepMs(int64_t ms) override {
        if (ms <= 0) return;
        timespec req{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
        while (nanosleep(&req, &req) != 0) {
        }
    }
};
}  // namespace

std::unique_ptr<Clock> makeSystemClock() { return std::make_unique<SystemClock>(); }

LocalTime ManualClock::localTime() {
    // Advance the start time by the elapsed milliseconds, carrying into the following days.
    int64_t total = ((static_cast<int64_t>(start_.hour) * 60 + start_.minute) * 60 + start_.second) * 100 +
                    start_.hundredths + elapsedMs_ / 10;
    int64_t days = total / 8640000;
    total %= 8640000;
    LocalTime t = start_;
    t.hundredths = static_cast<int>(total % 100);
    t.second = static_cast<int>(total / 100 % 60);
    t.minute = static_cast<int>(total / 6000 % 60);
    t.hour = static_cast<int>(total / 360000);
    t.weekday = static_cast<int>((start_.weekday + days) % 7);
    if (days != 0) {
        std::tm tm{};
        tm.tm_year = start_.year - 1900;
        tm.tm_mon = start_.month - 1;
        tm.tm_mday = start_.day + static_cast<int>(days);
        tm.tm_hour = 12;
        timegm(&tm);  // normalises the date
        t.year = tm.tm_year + 1900;
        t.month = tm.tm_mon + 1;
        t.day = tm.tm_mday;
    }
    return t;
}

}  // namespace oralix

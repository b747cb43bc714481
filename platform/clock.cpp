// The system clock (POSIX).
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
        // A leap second (tm_sec 60) is reported as 59, so seconds stay within 0 to 59.
        t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
        // Nanoseconds divided by 10,000,000 give hundredths; for example, 999,999,999 ns becomes
        // 99.
        t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
        return t;
    }
    int64_t monotonicMs() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        // Counts from an unspecified start and is not moved when the wall clock is set, so only
        // differences between readings mean anything.
        return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }
    void sleepMs(int64_t ms) override {
        if (ms <= 0) return;
        timespec req{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
        // A signal can cut nanosleep short; it then stores the time still left in req, and the
        // loop sleeps for that remainder.
        while (nanosleep(&req, &req) != 0) {
        }
    }
};
}  // namespace

std::unique_ptr<Clock> makeSystemClock() { return std::make_unique<SystemClock>(); }

}  // namespace oralix

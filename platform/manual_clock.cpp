// The manual clock: the same on every system.
#include <chrono>

#include "platform/clock.h"

namespace oralix {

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
        // The calendar's own day count carries the date across months and years.
        using namespace std::chrono;
        const sys_days start = year{start_.year} / month{static_cast<unsigned>(start_.month)} / day{1};
        const year_month_day date{start + std::chrono::days{start_.day - 1 + days}};
        t.year = static_cast<int>(date.year());
        t.month = static_cast<int>(static_cast<unsigned>(date.month()));
        t.day = static_cast<int>(static_cast<unsigned>(date.day()));
    }
    return t;
}

}  // namespace oralix

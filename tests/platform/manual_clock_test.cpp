// The manual clock's date carries across days, months, years and leap days.
#include <gtest/gtest.h>

#include "platform/clock.h"

namespace oralix {
namespace {

// One row of the table: the time the clock starts at, how many milliseconds it is moved, and the
// year, month, day, weekday and hour it must show after the move.
struct ManualClockDayCase {
    LocalTime start;
    int64_t advanceMs;
    int year, month, day, weekday, hour;
};

TEST(ManualClockTest, DateCarriesAcrossDaysMonthsAndYears) {
    // kDay is 86,400,000 ms. In the last row, 400 days is 57 weeks and 1 day, so weekday 0 becomes
    // 1. On the calendar, 2026-03-01 plus 365 days is 2027-03-01, and 35 more days give
    // 2027-04-05.
    constexpr int64_t kHour = 3600 * 1000, kDay = 24 * kHour;
    const ManualClockDayCase cases[] = {
        {{2026, 12, 17, 4, 23, 0, 0, 0}, kHour, 2026, 12, 18, 5, 0},     // midnight
        {{2026, 1, 31, 6, 12, 0, 0, 0}, kDay, 2026, 2, 1, 0, 12},        // month end
        {{2026, 12, 31, 4, 20, 0, 0, 0}, 5 * kHour, 2027, 1, 1, 5, 1},  // year end
        {{2024, 2, 28, 3, 0, 0, 0, 0}, kDay, 2024, 2, 29, 4, 0},         // leap day
        {{2023, 2, 28, 2, 0, 0, 0, 0}, kDay, 2023, 3, 1, 3, 0},          // no leap day
        {{2026, 3, 1, 0, 0, 0, 0, 0}, 400 * kDay, 2027, 4, 5, 1, 0},     // many days
    };
    // Each row builds a fresh clock, so no advance carries over into the next row.
    for (const ManualClockDayCase& c : cases) {
        ManualClock clock(c.start);
        clock.advance(c.advanceMs);
        const LocalTime t = clock.localTime();
        // The start date is streamed into each failure message because it is the only thing that
        // tells the rows apart when a check fails.
        EXPECT_EQ(t.year, c.year) << c.start.year << "-" << c.start.month << "-" << c.start.day;
        EXPECT_EQ(t.month, c.month) << c.start.year << "-" << c.start.month << "-" << c.start.day;
        EXPECT_EQ(t.day, c.day) << c.start.year << "-" << c.start.month << "-" << c.start.day;
        EXPECT_EQ(t.weekday, c.weekday) << c.start.year << "-" << c.start.month << "-" << c.start.day;
        EXPECT_EQ(t.hour, c.hour) << c.start.year << "-" << c.start.month << "-" << c.start.day;
    }
}

}  // namespace
}  // namespace oralix

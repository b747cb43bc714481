// The system clock on Windows: the local date and time, the performance counter and Sleep.
#include "platform/clock.h"

#include <windows.h>

namespace oralix {

namespace {

class SystemClock : public Clock {
public:
    SystemClock() {
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);  // never fails on XP and later
        frequency_ = frequency.QuadPart > 0 ? frequency.QuadPart : 1000;
    }
    LocalTime localTime() override {
        SYSTEMTIME st{};
        GetLocalTime(&st);
        LocalTime t;
        t.year = st.wYear;
        t.month = st.wMonth;
        t.day = st.wDay;
        t.weekday = st.wDayOfWeek;
        t.hour = st.wHour;
        t.minute = st.wMinute;
        t.second = st.wSecond > 59 ? 59 : st.wSecond;
        t.hundredths = st.wMilliseconds / 10;
        return t;
    }
    int64_t monotonicMs() override {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        // Whole seconds and the rest apart, so that the product never overflows.
        const int64_t ticks = now.QuadPart;
        return ticks / frequency_ * 1000 + ticks % frequency_ * 1000 / frequency_;
    }
    void sleepMs(int64_t ms) override {
        while (ms > 0) {
            const DWORD step = ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(ms);
            Sleep(step);
            ms -= step;
        }
    }

private:
    int64_t frequency_ = 1000;
};

}  // namespace

std::unique_ptr<Clock> makeSystemClock() { return std::make_unique<SystemClock>(); }

}  // namespace oralix

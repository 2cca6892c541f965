#pragma once
// A simulated machine for the schedule: real time passes, the user may set the clock or change
// the zone, the machine may sleep; the clock seam reads it as Windows would.
#include "Clock.h"
#include "DueTime.h"
#include "FakeClock.h"

#include <functional>

// A zone's rules: the local time for a universal time.
using ZoneRule = std::function<TDateTime(TDateTime utc)>;

namespace Zones {

// The n-th (1-based) Sunday of a month, or the last one for n = 0, at midnight.
inline TDateTime Sunday(int year, int month, int n) {
    if (n == 0) {
        TDateTime day = *TryEncodeDate(year, month, DaysInMonth(year, month));
        while (IsoWeekday(day) != 7)
            --day;
        return day;
    }
    TDateTime day = *TryEncodeDate(year, month, 1);
    while (IsoWeekday(day) != 7)
        ++day;
    return day + 7 * (n - 1);
}

constexpr double Hour = 1.0 / 24;

inline ZoneRule Utc() {
    return [](TDateTime utc) { return utc; };
}

// Central European: +1, +2 from the last Sunday of March to that of October, at 01:00 UTC.
inline ZoneRule Berlin() {
    return [](TDateTime utc) {
        const int y = DecodeDate(utc).Year;
        const bool summer = utc >= Sunday(y, 3, 0) + Hour && utc < Sunday(y, 10, 0) + Hour;
        return utc + (summer ? 2 : 1) * Hour;
    };
}

// Eastern US: -5, -4 from the second Sunday of March 02:00 to the first of November 02:00 local.
inline ZoneRule NewYork() {
    return [](TDateTime utc) {
        const int y = DecodeDate(utc).Year;
        const bool summer = utc >= Sunday(y, 3, 2) + 7 * Hour && utc < Sunday(y, 11, 1) + 6 * Hour;
        return utc + (summer ? -4 : -5) * Hour;
    };
}

// Lord Howe Island: +10:30, and +11 (half an hour more) from the first Sunday of October 02:00
// to the first Sunday of April 02:00 local time.
inline ZoneRule LordHowe() {
    return [](TDateTime utc) {
        const int y = DecodeDate(utc).Year;
        const TDateTime summerEnds = Sunday(y, 4, 1) + 2 * Hour - 11 * Hour;
        const TDateTime summerStarts = Sunday(y, 10, 1) + 2 * Hour - 10.5 * Hour;
        const bool summer = utc < summerEnds || utc >= summerStarts;
        return utc + (summer ? 11 : 10.5) * Hour;
    };
}

} // namespace Zones

class SimMachine : public IClock {
public:
    SimMachine(ZoneRule zone, TDateTime realUtc)
        : zone(std::move(zone)), realMs(ToMs(realUtc)), bootMs(realMs) {}

    TDateTime Now() const override { return zone(UtcNow()); }
    TDateTime UtcNow() const override { return FromMs(realMs + clockSetMs); }
    std::int64_t ElapsedMs() const override { return realMs - bootMs; }
    TDateTime LocalFromUtc(TDateTime utc) const override { return zone(utc); }

    ZoneRule zone;
    // The real moment, as universal time.
    std::int64_t realMs;
    // How far the user has set the clock away from the real time.
    std::int64_t clockSetMs = 0;
    std::int64_t bootMs;
};

constexpr std::int64_t MinuteMs = 60000;
constexpr std::int64_t HourMs = 60 * MinuteMs;

/*
 * Builds TScheduleInput values for minute, weekly and date schedules, with the hour and minute
 * carried on 1 January 2000, plus one-day week masks. Minutes sets only the minute text and leaves
 * the schedule type at its default.
 */
#pragma once
// Schedules as the options window would hand them over, for the simulated machine's tests.
#include "FakeClock.h"
#include "ScheduleInput.h"

#include <array>

inline TScheduleInput Minutes(const wchar_t* minutes) {
    TScheduleInput in;
    in.RelativeTime = minutes;
    return in;
}

inline TScheduleInput Weekly(std::array<bool, 7> days, int hour, int minute) {
    TScheduleInput in;
    in.ScheduleType = skWeekly;
    in.WeekDays = days;
    in.WeekTime = At(2000, 1, 1, hour, minute);
    return in;
}

inline TScheduleInput OnDate(TDateTime date, int hour, int minute) {
    TScheduleInput in;
    in.ScheduleType = skDate;
    in.SpecificDate = date;
    in.SpecificTime = At(2000, 1, 1, hour, minute);
    return in;
}

// Index 0 is Monday and index 6 is Sunday, the order the time tests read back with IsoWeekday
// minus one.
inline constexpr std::array<bool, 7> Mon{true, false, false, false, false, false, false};
inline constexpr std::array<bool, 7> Tue{false, true, false, false, false, false, false};
inline constexpr std::array<bool, 7> Thu{false, false, false, true, false, false, false};
inline constexpr std::array<bool, 7> Sun{false, false, false, false, false, false, true};

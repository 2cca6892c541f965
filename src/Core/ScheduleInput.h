#pragma once
#include "DateTime.h"

#include <array>
#include <string>

// Schedule kinds as stored in the settings file.
enum ScheduleKind : int { skRelative = 0, skWeekly = 1, skDate = 2 };
// Where a relative schedule counts from.
enum RelativeStart : int { rsNow = 0, rsNextRestart = 1, rsEveryRestart = 2 };

// The schedule as the controls hold it at the moment it is read.
struct TScheduleInput {
    int ScheduleType = skRelative;
    std::wstring RelativeTime;
    int RelativeAction = rsNow;     // -1 when nothing is selected
    std::array<bool, 7> WeekDays{}; // Monday first
    TDateTime WeekTime = 0;
    TDateTime SpecificDate = 0;
    TDateTime SpecificTime = 0;
};

#pragma once
#include "DateTime.h"

#include <array>
#include <string>

// Schedule kinds as stored in the settings file.
enum ScheduleKind : int { skRelative = 0, skWeekly = 1, skDate = 2 };
// Where a relative schedule counts from. The last four wait for work to end: the minutes are
// how long the condition must hold in a row (for a program: how long it must stay closed).
enum RelativeStart : int {
    rsNow = 0,
    rsNextRestart = 1,
    rsEveryRestart = 2,
    rsDownloadsFinish = 3,
    rsProcessorIdle = 4,
    rsProgramCloses = 5,
    rsUserAway = 6,
};

// A start that waits for a condition rather than for a time.
[[nodiscard]] constexpr bool IsWaitStart(int start) {
    return start >= rsDownloadsFinish && start <= rsUserAway;
}

// What the waiting starts compare with until the user sets otherwise.
inline constexpr int DefaultCpuPercentBelow = 10;
inline constexpr int DefaultNetKBpsBelow = 100;

// The schedule as the controls hold it at the moment it is read.
struct TScheduleInput {
    int ScheduleType = skRelative;
    std::wstring RelativeTime;
    int RelativeAction = rsNow;     // -1 when nothing is selected
    std::array<bool, 7> WeekDays{}; // Monday first
    TDateTime WeekTime = 0;
    TDateTime SpecificDate = 0;
    TDateTime SpecificTime = 0;
    // The waiting starts' conditions: processor use and network traffic stay below these, or
    // the program at this full path (or, when not 0, the process with this id) has ended.
    int CpuPercentBelow = DefaultCpuPercentBelow;
    int NetKBpsBelow = DefaultNetKBpsBelow;
    std::wstring ProgramPath;
    unsigned long ProgramProcessId = 0;
};

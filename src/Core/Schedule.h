#pragma once
#include "Clock.h"
#include "ScheduleInput.h"

#include <functional>

// How the program is to be started at the next logons.
enum class AutoStartMode { Clear, Once, Every };

// The window's schedule fields that the computation updates in place.
struct ScheduleFields {
    TDateTime& ActionTime;
    TDateTime& TriggerTime;
    bool& RestartPending;
};

enum class ScheduleOutcome { Disarm, Arm, OutOfCalendar };

// Computes the action and trigger times from the inputs and the clock. `updateAutoStart` is called
// at most once; it keeps RestartPending up to date and may throw, which stops the computation
// with what the branch already assigned. OutOfCalendar: a negative minute count put the trigger
// before the year 1; the trigger time is left as it was and the schedule must not stay armed.
[[nodiscard]] ScheduleOutcome
ComputeSchedule(const TScheduleInput& input, const IClock& clock, ScheduleFields fields,
                const std::function<void(AutoStartMode)>& updateAutoStart);

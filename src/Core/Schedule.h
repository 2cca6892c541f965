#pragma once
#include "Clock.h"
#include "DueTime.h"
#include "ScheduleInput.h"

#include <functional>
#include <optional>

// How the program is to be started at the next logons.
enum class AutoStartMode { Clear, Once, Every };

// The window's schedule fields that the computation updates in place. ActionTime and TriggerTime
// are local times for display; Due, when given, receives what the action waits for.
struct ScheduleFields {
    TDateTime& ActionTime;
    TDateTime& TriggerTime;
    bool& RestartPending;
    std::optional<Deadline>* Due = nullptr;
};

// Wait: a start that waits for work to end; nothing is due until its condition holds.
enum class ScheduleOutcome { Disarm, Arm, OutOfCalendar, Wait };

// Computes the action and trigger times from the inputs and the clock. `updateAutoStart` is called
// at most once; it keeps RestartPending up to date and may throw, which stops the computation
// with what the branch already assigned. Minute text that is not a count from 1 to MaxMinutes
// throws UserError(MinutesRefused) before anything changes. A weekly schedule with a day ticked
// is due at its next occurrence and registered for every logon. OutOfCalendar: the trigger lies
// before the year 1; the trigger time is left as it was and the schedule must not stay armed.
[[nodiscard]] ScheduleOutcome
ComputeSchedule(const TScheduleInput& input, const IClock& clock, ScheduleFields fields,
                const std::function<void(AutoStartMode)>& updateAutoStart);

#include "Schedule.h"

#include <algorithm>

namespace {

void ComputeRelative(const TScheduleInput& in, const IClock& clock, ScheduleFields& f,
                     const std::function<void(AutoStartMode)>& updateAutoStart) {
    auto minutes = [&] { return MinutesFromText(in.RelativeTime.c_str()); };
    switch (in.RelativeAction) {
    case rsNow:
        updateAutoStart(AutoStartMode::Clear);
        f.ActionTime = AddMinutes(clock.Now(), minutes());
        break;
    case rsNextRestart:
        if (f.RestartPending) {
            f.ActionTime = AddMinutes(clock.Now(), minutes());
            f.RestartPending = false;
        } else {
            updateAutoStart(AutoStartMode::Once);
            f.ActionTime = 0;
        }
        break;
    case rsEveryRestart:
        if (f.RestartPending) {
            f.ActionTime = AddMinutes(clock.Now(), minutes());
        } else {
            updateAutoStart(AutoStartMode::Every);
            f.ActionTime = 0;
        }
        break;
    default:
        // No start chosen: the previous action time stays.
        break;
    }
}

void ComputeWeekly(const TScheduleInput& in, const IClock& clock, ScheduleFields& f,
                   const std::function<void(AutoStartMode)>& updateAutoStart) {
    f.ActionTime = 0;
    const auto checked = std::count(in.WeekDays.begin(), in.WeekDays.end(), true);
    const TDateTime today = clock.Today();
    const bool todayChecked = in.WeekDays[static_cast<std::size_t>(IsoWeekday(today) - 1)];
    if (checked == 0) {
        updateAutoStart(AutoStartMode::Clear);
    } else if (checked == 1) {
        if (todayChecked) {
            updateAutoStart(AutoStartMode::Clear);
            f.ActionTime = clock.Today() + TimeOf(in.WeekTime);
        } else {
            updateAutoStart(AutoStartMode::Every);
        }
    } else {
        if (todayChecked)
            f.ActionTime = clock.Today() + TimeOf(in.WeekTime);
        updateAutoStart(AutoStartMode::Every);
    }
}

void ComputeDate(const TScheduleInput& in, const IClock& clock, ScheduleFields& f,
                 const std::function<void(AutoStartMode)>& updateAutoStart) {
    updateAutoStart(clock.Today() >= DateOf(in.SpecificDate) ? AutoStartMode::Clear
                                                             : AutoStartMode::Once);
    f.ActionTime = DateOf(in.SpecificDate) + TimeOf(in.SpecificTime);
}

} // namespace

ScheduleOutcome ComputeSchedule(const TScheduleInput& input, const IClock& clock,
                                ScheduleFields fields,
                                const std::function<void(AutoStartMode)>& updateAutoStart) {
    switch (input.ScheduleType) {
    case skRelative:
        ComputeRelative(input, clock, fields, updateAutoStart);
        break;
    case skWeekly:
        ComputeWeekly(input, clock, fields, updateAutoStart);
        break;
    default:
        ComputeDate(input, clock, fields, updateAutoStart);
        break;
    }
    const TDateTime trigger = AddMinutes(fields.ActionTime, -1);
    if (!(trigger >= MinDateTime && trigger < MaxDateTime + 1))
        return ScheduleOutcome::OutOfCalendar;
    // Before 30 December 1899 nothing can be due; the value only has to be kept.
    fields.TriggerTime = trigger >= 0 ? WholeSecond(trigger) : trigger;
    return clock.Now() < fields.ActionTime ? ScheduleOutcome::Arm : ScheduleOutcome::Disarm;
}

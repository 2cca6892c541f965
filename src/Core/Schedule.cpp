/*
 * Turns the schedule controls' input into an action time, a trigger time one minute earlier and,
 * optionally, a Deadline, and tells the caller whether to arm. ComputeSchedule handles the waiting
 * starts itself and otherwise dispatches to one branch per schedule kind. Each branch writes
 * through the references in ScheduleFields and the Computed due value, and calls updateAutoStart
 * to register the program for later logons. The due value is written back only when the caller
 * supplied a slot for it.
 */
#include "Schedule.h"

#include "UserError.h"
#include "ScheduleControlRules.h"

#include <limits>

namespace {

// Bundles the caller's fields with a working copy of the due value, so the branches can reset or
// replace it before it is written back.
struct Computed {
    ScheduleFields& fields;
    std::optional<Deadline> due;
};

void ComputeRelative(const TScheduleInput& in, const IClock& clock, Computed& c,
                     const std::function<void(AutoStartMode)>& updateAutoStart) {
    // Values outside rsNow..rsEveryRestart, such as -1 for no selection, leave the fields and the
    // due value untouched.
    if (in.RelativeAction < rsNow || in.RelativeAction > rsEveryRestart)
        return; // No start chosen: the previous action time stays.
    const std::optional<std::int64_t> minutes = TryMinutesFromText(in.RelativeTime.c_str());
    if (!minutes)
        throw UserError(MinutesRefused);
    ScheduleFields& f = c.fields;
    // Minutes are real time from now; the local time is what the clock shows for it now.
    const auto countFromNow = [&] {
        c.due = Deadline::After(clock, *minutes);
        f.ActionTime = AddMinutes(clock.Now(), *minutes);
    };
    const auto waitForRestart = [&](AutoStartMode mode) {
        updateAutoStart(mode);
        f.ActionTime = 0;
        c.due.reset();
    };
    switch (in.RelativeAction) {
    case rsNow:
        updateAutoStart(AutoStartMode::Clear);
        countFromNow();
        break;
    case rsNextRestart:
        // RestartPending marks the start that follows the awaited restart, so the count begins
        // now. Here the flag is cleared, while rsEveryRestart leaves it set.
        if (f.RestartPending) {
            countFromNow();
            f.RestartPending = false;
        } else {
            waitForRestart(AutoStartMode::Once);
        }
        break;
    default:
        if (f.RestartPending)
            countFromNow();
        else
            waitForRestart(AutoStartMode::Every);
        break;
    }
}

void ComputeWeekly(const TScheduleInput& in, const IClock& clock, Computed& c,
                   const std::function<void(AutoStartMode)>& updateAutoStart) {
    const std::optional<TDateTime> next = NextWeeklyOccurrence(
        in.WeekDays, in.WeekTime, clock, std::numeric_limits<std::int64_t>::min());
    c.fields.ActionTime = next.value_or(0);
    if (next)
        c.due = Deadline::At(*next);
    else
        c.due.reset();
    // Every week needs the program at every logon while any day is ticked.
    updateAutoStart(next ? AutoStartMode::Every : AutoStartMode::Clear);
}

void ComputeDate(const TScheduleInput& in, const IClock& clock, Computed& c,
                 const std::function<void(AutoStartMode)>& updateAutoStart) {
    // A date still ahead needs the program at the next logon; once today reaches that date,
    // autostart is cleared.
    updateAutoStart(clock.Today() >= DateOf(in.SpecificDate) ? AutoStartMode::Clear
                                                             : AutoStartMode::Once);
    c.fields.ActionTime = DateOf(in.SpecificDate) + TimeOf(in.SpecificTime);
    c.due = Deadline::At(c.fields.ActionTime);
}

} // namespace

ScheduleOutcome ComputeSchedule(const TScheduleInput& input, const IClock& clock,
                                ScheduleFields fields,
                                const std::function<void(AutoStartMode)>& updateAutoStart) {
    if (input.ScheduleType == skRelative && IsWaitStart(input.RelativeAction)) {
        if (!TryWaitMinutesFromText(input.RelativeTime, input.RelativeAction))
            throw UserError(input.RelativeAction == rsProgramCloses ? WaitMinutesRefused
                                                                    : MinutesRefused);
        // Work in progress does not outlive a logon.
        updateAutoStart(AutoStartMode::Clear);
        fields.ActionTime = 0;
        if (fields.Due)
            fields.Due->reset();
        return ScheduleOutcome::Wait;
    }
    // Without a Due slot, the computation starts from no due value.
    Computed c{fields, fields.Due ? *fields.Due : std::nullopt};
    switch (input.ScheduleType) {
    case skRelative:
        ComputeRelative(input, clock, c, updateAutoStart);
        break;
    case skWeekly:
        ComputeWeekly(input, clock, c, updateAutoStart);
        break;
    default:
        ComputeDate(input, clock, c, updateAutoStart);
        break;
    }
    if (fields.Due)
        *fields.Due = c.due;
    // Example: the ActionTime of 0 from a restart wait gives a trigger one minute before it, still
    // after the year 1. Being negative, that trigger is kept unrounded, and with no due value and
    // a present-day clock the outcome is Disarm.
    const TDateTime trigger = AddMinutes(fields.ActionTime, -1);
    if (!(trigger >= MinDateTime && trigger < MaxDateTime + 1))
        return ScheduleOutcome::OutOfCalendar;
    // Before 30 December 1899 nothing can be due; the value only has to be kept.
    fields.TriggerTime = trigger >= 0 ? WholeSecond(trigger) : trigger;
    // A Deadline decides by the milliseconds left; without one, the local ActionTime is compared
    // with now.
    const bool ahead = c.due ? MsUntilDue(*c.due, clock) > 0 : clock.Now() < fields.ActionTime;
    return ahead ? ScheduleOutcome::Arm : ScheduleOutcome::Disarm;
}

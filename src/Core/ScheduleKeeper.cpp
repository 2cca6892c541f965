#include "ScheduleKeeper.h"

void ScheduleKeeper::Apply(const TScheduleInput& input, const std::optional<Deadline>& due,
                           bool armed) {
    input_ = input;
    due_ = due;
    armed_ = armed && (due.has_value() || Waits());
    spent_ = false;
    handledUtcMs_ = std::numeric_limits<std::int64_t>::min();
}

void ScheduleKeeper::SetArmed(bool armed) {
    armed = armed && (due_.has_value() || Waits());
    if (armed && !armed_)
        spent_ = false;
    armed_ = armed;
}

DueCheck ScheduleKeeper::Look(const IClock& clock) const {
    if (!armed_ || spent_ || !due_)
        return {DueStep::Wait, 60000};
    return CheckDue(MsUntilDue(*due_, clock));
}

void ScheduleKeeper::Handled(const IClock& clock) {
    if (Waits()) {
        armed_ = false;
        return;
    }
    if (!due_)
        return;
    spent_ = true;
    if (!Weekly()) {
        armed_ = false;
        return;
    }
    handledUtcMs_ = UtcMsFromLocal(due_->local, clock);
    Refresh(clock);
}

void ScheduleKeeper::Refresh(const IClock& clock) {
    if (!Weekly() || !due_)
        return;
    // A passed occurrence that was going to run is reported as missed by the next look first.
    if (armed_ && !spent_ && MsUntilDue(*due_, clock) <= 0)
        return;
    if (const auto next =
            NextWeeklyOccurrence(input_.WeekDays, input_.WeekTime, clock, handledUtcMs_)) {
        due_ = Deadline::At(*next);
        spent_ = false;
    }
}

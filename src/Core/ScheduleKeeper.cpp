#include "ScheduleKeeper.h"

#include <algorithm>

void ScheduleKeeper::Apply(const TScheduleInput& input, const std::optional<Deadline>& due,
                           bool armed) {
    input_ = input;
    due_ = due;
    armed_ = armed && (due.has_value() || Waits());
    spent_ = false;
    postponed_ = false;
    handledUtcMs_ = std::numeric_limits<std::int64_t>::min();
}

void ScheduleKeeper::SetArmed(bool armed) {
    // A wait disabled after its condition held waits afresh when armed again.
    if (!armed && Waits())
        due_.reset();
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

void ScheduleKeeper::WorkDone(const Deadline& due) {
    if (!armed_ || !Waits())
        return;
    due_ = due;
    spent_ = false;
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
    // A moved occurrence may have run on the next day: the next one comes after it.
    handledUtcMs_ = ToMs(clock.UtcNow()) + MsUntilDue(*due_, clock);
    postponed_ = false;
    Refresh(clock);
}

void ScheduleKeeper::Refresh(const IClock& clock) {
    if (!Weekly() || !due_)
        return;
    // A passed occurrence that was going to run is reported as missed by the next look first.
    if (armed_ && !spent_ && MsUntilDue(*due_, clock) <= 0)
        return;
    // A moved occurrence still ahead is kept, past midnight too; one that passed while disabled
    // gives way to the next.
    if (postponed_ && !spent_ && MsUntilDue(*due_, clock) > 0)
        return;
    postponed_ = false;
    if (const auto next =
            NextWeeklyOccurrence(input_.WeekDays, input_.WeekTime, clock, handledUtcMs_)) {
        due_ = Deadline::At(*next);
        spent_ = false;
    }
}

bool ScheduleKeeper::Postpone(int minutes, const IClock& clock) {
    if (!armed_ || !due_ || minutes <= 0)
        return false;
    // Real minutes, like a relative schedule: ten minutes later is ten minutes across a
    // daylight-saving change or a clock setting too.
    const std::int64_t left = std::max<std::int64_t>(MsUntilDue(*due_, clock), 0);
    Deadline moved;
    moved.kind = Deadline::Kind::Elapsed;
    moved.elapsedMs = clock.ElapsedMs() + left + static_cast<std::int64_t>(minutes) * 60000;
    due_ = moved;
    spent_ = false;
    postponed_ = true;
    return true;
}

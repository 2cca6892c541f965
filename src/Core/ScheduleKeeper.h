#pragma once
// An applied schedule from Apply to its end: whether it is armed, when it is due, and how a weekly
// schedule moves on to its next occurrence.
#include "DueTime.h"
#include "ScheduleInput.h"

#include <cstdint>
#include <limits>
#include <optional>

class ScheduleKeeper {
public:
    // What Apply or a logon start computed from `input`; no due time for none.
    void Apply(const TScheduleInput& input, const std::optional<Deadline>& due, bool armed);

    [[nodiscard]] bool Armed() const { return armed_; }
    // A relative schedule that waits for work to end: armed without a due time.
    [[nodiscard]] bool Waits() const {
        return input_.ScheduleType == skRelative && IsWaitStart(input_.RelativeAction);
    }
    [[nodiscard]] const TScheduleInput& Input() const { return input_; }
    [[nodiscard]] const std::optional<Deadline>& Due() const { return due_; }
    // The user's Disable and its undo. Stays as set across days and re-computations; arming
    // again lets the due time warn again, or report that it was missed.
    void SetArmed(bool armed);

    // A look at the clock while armed. A schedule whose warning has been handled waits for
    // nothing more until it is applied again.
    [[nodiscard]] DueCheck Look(const IClock& clock) const;

    // A wait's condition holds: from now on it is due at `due`, and moves like any other.
    void WorkDone(const Deadline& due);

    // Its warning has opened: the due time warns no more, whatever follows.
    void Warned() { spent_ = true; }

    // Its warning ended: the action ran, was aborted or was missed. A weekly schedule moves to its
    // next occurrence, keeping its armed state; any other is over and disarms.
    void Handled(const IClock& clock);

    // The day changed, the machine resumed, or the clock or the zone changed: a weekly schedule
    // takes its next occurrence after the one last handled.
    void Refresh(const IClock& clock);

    // Moves only the current occurrence `minutes` real minutes later than it was due (or than
    // now, when it is already due), also while its warning shows; the rule itself, weekly or
    // after every restart, stays as applied. False when nothing is armed or nothing is due yet:
    // a wait for work to end has its due time only once its condition holds, and from then on
    // moves like any other.
    [[nodiscard]] bool Postpone(int minutes, const IClock& clock);

private:
    [[nodiscard]] bool Weekly() const { return input_.ScheduleType == skWeekly; }

    TScheduleInput input_;
    std::optional<Deadline> due_;
    bool armed_ = false;
    // The warning of the current due time has been handled.
    bool spent_ = false;
    // The current occurrence was moved: it stays as it is until it has been handled.
    bool postponed_ = false;
    // The universal time of the weekly occurrence last handled.
    std::int64_t handledUtcMs_ = std::numeric_limits<std::int64_t>::min();
};

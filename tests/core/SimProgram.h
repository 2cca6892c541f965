#pragma once
// The program's scheduling as the window drives it, on a simulated machine: Apply or a logon
// start, a look at the clock whenever the schedule asks for one, the countdown a second at a time,
// and a re-computation after every change the machine announces.
#include "Schedule.h"
#include "ScheduleKeeper.h"
#include "SimMachine.h"

#include <map>
#include <vector>

class SimProgram {
public:
    explicit SimProgram(SimMachine& machine) : m_(machine) {}

    // Something that happens to the machine at a real moment; the program is told afterwards.
    struct Event {
        std::int64_t realMs;
        std::function<void(SimMachine&)> change;
    };

    void Apply(const TScheduleInput& input) {
        TDateTime action = 0;
        TDateTime trigger = 0;
        std::optional<Deadline> due;
        const ScheduleOutcome outcome = ComputeSchedule(
            input, m_, {action, trigger, restartPending, &due}, [&](AutoStartMode mode) {
                modes.push_back(mode);
                restartPending = mode != AutoStartMode::Clear;
            });
        keeper.Apply(input, due, outcome == ScheduleOutcome::Arm);
    }

    // The user's Postpone, from the warning or the tray menu: an open warning closes.
    bool Postpone(int minutes) {
        postponed_ = keeper.Postpone(minutes, m_);
        return postponed_;
    }

    void At(std::int64_t realMs, std::function<void(SimMachine&)> change) {
        events_.push_back({realMs, std::move(change)});
    }

    // Runs the program until the real moment `endMs`.
    void RunUntil(std::int64_t endMs) {
        while (m_.realMs < endMs) {
            if (!keeper.Armed()) {
                Advance(endMs);
                continue;
            }
            const DueCheck check = keeper.Look(m_);
            ++looks;
            if (check.step == DueStep::Wait) {
                Advance(std::min(endMs, m_.realMs + check.nextLookMs));
            } else if (check.step == DueStep::Missed) {
                missed.push_back(m_.realMs);
                keeper.Handled(m_);
            } else {
                RunCountdown();
            }
        }
    }

    ScheduleKeeper keeper;
    bool restartPending = false;
    std::vector<AutoStartMode> modes;
    // Real moments of the actions run and of the misses reported.
    std::vector<std::int64_t> actions;
    std::vector<std::int64_t> missed;
    int looks = 0;

private:
    void RunCountdown() {
        postponed_ = false;
        for (;;) {
            Advance(m_.realMs + 1000);
            if (postponed_)
                return;
            const CountdownStep step = Countdown(MsUntilDue(*keeper.Due(), m_));
            if (step.next == CountdownNext::Continue)
                continue;
            (step.next == CountdownNext::Act ? actions : missed).push_back(m_.realMs);
            keeper.Handled(m_);
            return;
        }
    }

    // Lets real time pass to `toMs`, applying the events on the way; each event and each change
    // of the local day re-computes the schedule, as the window's messages do.
    void Advance(std::int64_t toMs) {
        for (;;) {
            auto next = events_.end();
            for (auto it = events_.begin(); it != events_.end(); ++it)
                if (it->realMs <= toMs && (next == events_.end() || it->realMs < next->realMs))
                    next = it;
            if (next == events_.end())
                break;
            MoveTo(next->realMs);
            auto change = std::move(next->change);
            events_.erase(next);
            const bool armed = keeper.Armed();
            change(m_);
            keeper.Refresh(m_);
            // A sleep event may have carried the machine past the target; a schedule armed or
            // disarmed looks at the clock afresh.
            if (m_.realMs >= toMs || keeper.Armed() != armed)
                return;
        }
        MoveTo(toMs);
    }

    void MoveTo(std::int64_t ms) {
        const TDateTime dayBefore = m_.Today();
        m_.realMs = std::max(m_.realMs, ms);
        if (m_.Today() != dayBefore)
            keeper.Refresh(m_);
    }

    SimMachine& m_;
    std::vector<Event> events_;
    bool postponed_ = false;
};

// A sleep of the machine from its moment for `ms`: no timer fires meanwhile.
inline std::function<void(SimMachine&)> SleepFor(std::int64_t ms) {
    return [ms](SimMachine& m) { m.realMs += ms; };
}

// The looks of an armed schedule at the clock and at the work, and the countdown they open.
#include "Scheduler.h"

#include "DateTimeDisplay.h"
#include "ScheduleControlRules.h"
#include "TimeLeftText.h"
#include "WakeTime.h"
#include "UserError.h"

namespace {

// How old the reading in the tray hint may grow while a wait's progress stays the same; the
// pointer on the icon brings it up to date at once.
constexpr std::int64_t HintReadingRefreshMs = 60000;

} // namespace

void Scheduler::TimerTimer() {
    if (first_)
        LookAtFirst();
    // Nothing moves under an open countdown; its end decides.
    if (warning_ || !Armed())
        return;
    // Once the work is done the wait is due like any schedule (and may be postponed).
    if (work_ && !FSchedule.Due()) {
        LookAtWork();
        return;
    }
    const IClock& clock = *services_.Clock;
    if (const TDateTime today = clock.Today(); today != lastLookDay_) {
        const bool first = lastLookDay_ == 0;
        lastLookDay_ = today;
        if (!first) {
            ScheduleChanged();
            return;
        }
    }
    const DueCheck check = FSchedule.Look(clock);
    if (check.step == DueStep::Wait) {
        lookMs_ = check.nextLookMs;
        return;
    }
    if (check.step == DueStep::Missed) {
        // Slept through, or the clock was set past it: never act late, and say so.
        ReportMissed(DueLocalTime(*FSchedule.Due(), clock));
        gracefulOnce_ = false;
        ScheduleHandled();
        return;
    }
    Warn(*FSchedule.Due());
}

void Scheduler::LookAtWork() {
    const std::int64_t nowMs = services_.Clock->ElapsedMs();
    const bool done = work_->Look(*workSampler_, nowMs);
    if (view_) {
        const std::wstring reading = work_->ReadingText();
        view_->ShowReading(work_->Start(), reading.empty() ? L"" : L"now " + reading);
    }
    // The hint follows the progress at once and the reading now and then.
    if (const WorkProgress progress = work_->Progress();
        progress != hintProgress_ || nowMs - hintAtMs_ >= HintReadingRefreshMs) {
        hintProgress_ = progress;
        hintAtMs_ = nowMs;
        if (view_)
            view_->HintChanged();
    }
    if (!done)
        return;
    // The work is done: the usual minute of warning, then the action.
    Deadline due;
    due.kind = Deadline::Kind::Elapsed;
    due.elapsedMs = nowMs + WarningLeadMs;
    FSchedule.WorkDone(due);
    Warn(due);
}

void Scheduler::Warn(const Deadline& due) {
    // This due time warns once, whatever happens below.
    FSchedule.Warned();
    warning_ = due;
    lookMs_ = 1000;
    UpdateWake();
    const std::uint8_t code = settings_.Action;
    const WarningInfo info{code, ActionName(code),
                           GracefulNow() && OperationForCode(code).Kind == ActionKind::ExitWindows,
                           due};
    if (view_)
        view_->OpenWarning(info);
}

void Scheduler::WarningEnded(WarningEnd end) {
    if (!warning_)
        return;
    const Deadline due = *warning_;
    warning_.reset();
    const TDateTime actionTime = DueLocalTime(due, *services_.Clock);
    const bool graceful = GracefulNow();
    gracefulOnce_ = false;
    ScheduleHandled();
    if (end == WarningEnd::Missed)
        ReportMissed(actionTime);
    else if (end == WarningEnd::Act)
        ActAfter(firstOnce_.empty() ? settings_.RunFirst : firstOnce_, settings_.Action, graceful);
}

void Scheduler::EndWarningAsAbort() {
    warning_.reset();
    gracefulOnce_ = false;
    ScheduleHandled();
    if (view_)
        view_->CloseWarning();
}

void Scheduler::ShowSchedule() {
    if (const auto& due = FSchedule.Due()) {
        FActionTime = DueLocalTime(*due, *services_.Clock);
        FTriggerTime = WholeSecond(AddMinutes(FActionTime, -1));
    }
    SetScheduleActive(FSchedule.Armed());
}

void Scheduler::ScheduleHandled() {
    FSchedule.Handled(*services_.Clock);
    ShowSchedule();
}

void Scheduler::Resumed() {
    // Windows drops a request to stay awake across a sleep the user asked for.
    if (services_.Wake && keepingAwake_)
        services_.Wake->RenewKeepAwake();
    if (work_)
        work_->Resumed(services_.Clock->ElapsedMs());
    ScheduleChanged();
}

void Scheduler::ScheduleChanged() {
    if (warning_)
        return;
    FSchedule.Refresh(*services_.Clock);
    ShowSchedule();
    if (Armed())
        TimerTimer();
}

void Scheduler::ReportMissed(TDateTime actionTime) {
    ReportFailure(L"The scheduled action was missed: it was due on " +
                  DisplayDateTime(actionTime, services_.Regional) + L".");
}

void Scheduler::ReportFailure(const std::wstring& text) {
    SetFailure(text);
    if (view_)
        view_->Balloon(L"Warning", text);
}

void Scheduler::ExecuteScheduled(std::uint8_t code, bool graceful) {
    try {
        ExecuteAction(code, graceful);
    } catch (const UserError& e) {
        SetFailure(e.Message());
        throw;
    }
}

void Scheduler::SetFailure(std::wstring text) {
    failure_ = std::move(text);
    if (view_)
        view_->HintChanged();
}

void Scheduler::Acknowledge() {
    if (failure_.empty())
        return;
    SetFailure({});
}

void Scheduler::UpdateWake() {
    if (!services_.Wake)
        return;
    // Idle sleep must not cut the work or the countdown short; the display may still turn off.
    const bool awake = work_.has_value() || warning_.has_value() || first_.has_value();
    // What `powercfg /requests` shows for it.
    if (awake)
        services_.Wake->SetAwakeReason(first_     ? L"Zelvora: " + FirstText()
                                       : warning_ ? L"Zelvora: counting down to " +
                                                        ActionName(settings_.Action)
                                                  : L"Zelvora: " + work_->Purpose());
    if (awake != keepingAwake_) {
        keepingAwake_ = awake;
        services_.Wake->KeepAwake(keepingAwake_);
    }
    const auto& due = FSchedule.Due();
    const IClock& clock = *services_.Clock;
    // Standby, lock and display off are no reason to wake a sleeping computer.
    const bool wakes = FSchedule.Armed() && due && ActionWakes(settings_.Action);
    const std::int64_t toWarning = due ? MsUntilDue(*due, clock) - WarningLeadMs : 0;
    wakeRefusal_.clear();
    if (wakes && toWarning > 0) {
        // Early enough for a slow resume; a refusal leaves the schedule armed for a computer
        // that stays awake.
        const TDateTime nowUtc = clock.UtcNow();
        const PowerResult set =
            services_.Wake->SetWakeTimer(WakeTimeFor(FromMs(ToMs(nowUtc) + toWarning), nowUtc));
        wakeRefusal_ = WakeTimersOffMessage(services_.Wake->ReadWakeTimerSetting());
        if (wakeRefusal_.empty() && !set)
            wakeRefusal_ =
                L"A sleeping computer will not be woken for the action: " + set.Message();
    } else
        services_.Wake->CancelWakeTimer();
}

void Scheduler::NoticeWake() {
    if (wakeRefusal_.empty() || wakeRefusal_ == wakeRefusalSaid_)
        return;
    wakeRefusalSaid_ = wakeRefusal_;
    AddNotice(wakeRefusal_);
}

void Scheduler::AddNotice(const std::wstring& text) {
    notice_ = notice_ ? *notice_ + L"\n\n" + text : text;
}

// Waiting for work to end.

void Scheduler::CheckWaitTarget(const TScheduleInput& input) const {
    if (input.ScheduleType != skRelative || input.RelativeAction != rsProgramCloses ||
        !services_.OpenWorkSampler)
        return;
    if (const std::unique_ptr<IWorkSampler> sampler = services_.OpenWorkSampler()) {
        [[maybe_unused]] const WorkWatch probe(input, 0, *sampler, 0);
    }
}

void Scheduler::EndWait() {
    if (work_ && view_)
        view_->ShowReading(work_->Start(), L"");
    work_.reset();
    workSampler_.reset();
}

void Scheduler::FollowWait() {
    const bool wanted = FSchedule.Armed() && FSchedule.Waits();
    if (wanted == work_.has_value())
        return;
    if (!wanted) {
        EndWait();
        return;
    }
    const TScheduleInput& input = FSchedule.Input();
    const std::int64_t minutes =
        TryWaitMinutesFromText(input.RelativeTime, input.RelativeAction).value_or(0);
    std::unique_ptr<IWorkSampler> sampler =
        services_.OpenWorkSampler ? services_.OpenWorkSampler() : nullptr;
    if (!sampler)
        throw UserError(L"The computer cannot be watched for work to end");
    work_.emplace(input, minutes, *sampler, services_.Clock->ElapsedMs());
    workSampler_ = std::move(sampler);
}

std::wstring Scheduler::FirstText() const {
    const std::int64_t left = first_->UntilMs - services_.Clock->ElapsedMs();
    return ActionName(first_->Action) + L" is due, running " + first_->Name + L" first (" +
           TimeLeftText(left) + L" at most)";
}

std::wstring Scheduler::StatusText(std::size_t limit) const {
    // What went wrong first: the schedule's own text follows where there is room.
    if (!failure_.empty()) {
        const std::wstring then = failure_ + L"\n" + ScheduleText(limit);
        return then.size() <= limit ? then : failure_.substr(0, limit);
    }
    return ScheduleText(limit);
}

std::wstring Scheduler::ScheduleText(std::size_t limit) const {
    // What waits for the program comes first; an armed weekly schedule shows again after.
    if (first_) {
        std::wstring text = FirstText();
        if (text.size() > limit)
            text.resize(limit);
        return text;
    }
    if (!Armed())
        return L"No schedule is set for today";
    const std::wstring name = ActionName(settings_.Action);
    if (work_ && !FSchedule.Due())
        return work_->Describe(name, limit);
    // A time counted in minutes shows as the clock and zone now stand.
    const auto& due = FSchedule.Due();
    const IClock& clock = *services_.Clock;
    const TDateTime at = due ? DueLocalTime(*due, clock) : FActionTime;
    const std::int64_t left = due ? MsUntilDue(*due, clock) : ToMs(at - clock.Now());
    return name + L" is scheduled on " + DisplayDateTime(at, services_.Regional) + L" (" +
           TimeLeftText(left) + L")";
}

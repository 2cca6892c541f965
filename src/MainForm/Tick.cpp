// The looks of an armed schedule at the clock and the countdown warning they open.
#include "MainForm.h"

#include "ActionCodes.h"
#include "Application.h"
#include "DateTimeDisplay.h"
#include "UserError.h"
#include "WarningForm.h"

#include <shellapi.h>

#include <utility>

namespace {

// Clears a flag however the scope ends.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    ~FlagScope() { flag_ = false; }

private:
    bool& flag_;
};

// Keeps the computer running for as long as the countdown is open.
class AwakeScope {
public:
    explicit AwakeScope(IWakeApi* wake) : wake_(wake) {
        if (wake_)
            wake_->KeepAwake(true);
    }
    AwakeScope(const AwakeScope&) = delete;
    AwakeScope& operator=(const AwakeScope&) = delete;
    ~AwakeScope() {
        if (wake_)
            wake_->KeepAwake(false);
    }

private:
    IWakeApi* wake_;
};

// Opens the warning and handles messages until it ends, with the owner disabled meanwhile; a
// quit message ends it as closing it does and is passed on. Gives how it ended.
int WaitForWarning(HWND owner, WarningRequest request) {
    int result = mrNone;
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    {
        const auto warning =
            OpenWarning(owner, std::move(request), [&result](int ended) { result = ended; });
        MSG msg;
        while (result == mrNone) {
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got <= 0) {
                if (got == 0)
                    PostQuitMessage(static_cast<int>(msg.wParam));
                result = mrCancel;
                break;
            }
            Application::Instance().Dispatch(msg);
        }
    }
    if (disableOwner)
        EnableWindow(owner, TRUE);
    return result;
}

// How old the reading in the tray hint may grow while a wait's progress stays the same; the
// pointer on the icon brings it up to date at once.
constexpr std::int64_t HintReadingRefreshMs = 60000;

} // namespace

void TformOption::TimerTimer() {
    // Ticks that arrive through the dialog's own message loop have nothing to do.
    if (warningOpen_)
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
        Timer.SetInterval(check.nextLookMs);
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

void TformOption::LookAtWork() {
    const std::int64_t nowMs = services_.Clock->ElapsedMs();
    const bool done = work_->Look(*workSampler_, nowMs);
    // The condition row shows the reading while the start waited on is the one chosen there.
    if (cboFrom.ItemIndex() == work_->Start()) {
        const std::wstring reading = work_->ReadingText();
        SetConditionReading(reading.empty() ? L"" : L"now " + reading);
    }
    // The hint follows the progress at once and the reading now and then; a caption that cannot
    // be read keeps the old one.
    if (const WorkProgress progress = work_->Progress(nowMs);
        progress != hintProgress_ || nowMs - hintAtMs_ >= HintReadingRefreshMs) {
        hintProgress_ = progress;
        hintAtMs_ = nowMs;
        try {
            UpdateTrayHint();
        } catch (const UserError&) {
        }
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

void TformOption::Warn(const Deadline& due) {
    const IClock& clock = *services_.Clock;
    // This due time warns once, whatever happens below.
    FSchedule.Warned();
    Timer.SetInterval(1000);
    const std::wstring actionName = cboJob.ItemCaption(FAction);
    const auto code = static_cast<std::uint8_t>(cboJob.ItemImage(FAction));
    int result = 0;
    {
        FlagScope open(warningOpen_);
        // A wait for work keeps the computer awake already, until after the action.
        AwakeScope awake(keepingAwake_ ? nullptr : services_.Wake.get());
        result = services_.ShowWarning
                     ? services_.ShowWarning(Handle(), actionName)
                     : WaitForWarning(
                           Handle(),
                           {actionName,
                            (gracefulOnce_ || cbGraceful.Checked()) &&
                                OperationForCode(code).Kind == ActionKind::ExitWindows,
                            [this, due] { return MsUntilDue(due, *services_.Clock); },
                            [this](int minutes) { static_cast<void>(PostponeArmed(minutes)); }});
    }
    // Moved later: the schedule waits for its new time.
    if (std::exchange(postponedInWarning_, false)) {
        ShowSchedule();
        return;
    }
    const TDateTime actionTime = DueLocalTime(due, clock);
    const bool graceful = std::exchange(gracefulOnce_, false);
    ScheduleHandled();
    if (result == mrMissed)
        ReportMissed(actionTime);
    else if (result != mrCancel && result != mrAbort && result != mrPostpone)
        ExecuteAction(code, graceful);
}

bool TformOption::PostponeArmed(int minutes) {
    if (!FSchedule.Postpone(minutes, *services_.Clock))
        return false;
    if (warningOpen_) {
        postponedInWarning_ = true;
        CloseOpenWarning(Handle());
    }
    ShowSchedule();
    return true;
}

void TformOption::ReportMissed(TDateTime actionTime) {
    ShowBalloon(L"Warning",
                L"The scheduled action was missed: it was due on " +
                    DisplayDateTime(actionTime, services_.Regional) + L".",
                NIIF_WARNING);
}

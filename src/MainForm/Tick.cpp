// The window's side of the schedule: the timer that makes it look, and the tray, the menu, the
// condition row and the countdown that show it.
#include "MainForm.h"

#include "UserError.h"

#include <shellapi.h>

void TformOption::TimerTimer() {
    model_.TimerTimer();
    FollowTimer();
}

void TformOption::FollowTimer() {
    const auto look = model_.LookIntervalMs();
    if (look)
        Timer.SetInterval(*look);
    Timer.SetEnabled(look.has_value());
}

void TformOption::ScheduleShown() {
    const bool armed = model_.Armed();
    FollowTimer();
    Disable1.SetChecked(!armed);
    Postpone1.SetEnabled(armed);
    NotifyIcon.SetIconIndex(armed ? 0 : 1);
    HintChanged();
}

void TformOption::HintChanged() {
    // A caption that cannot be read keeps the old hint; the pointer over the icon reports it.
    try {
        UpdateTrayHint();
    } catch (const UserError&) {
    }
}

void TformOption::OpenWarning(const WarningInfo& warning) {
    if (services_.ShowWarning) {
        WarningClosed(services_.ShowWarning(Handle(), warning.ActionName));
        return;
    }
    // The window keeps still under the countdown, as under a dialog of its own.
    EnableWindow(Handle(), FALSE);
    warning_ = ::OpenWarning(
        Handle(),
        {warning.ActionName, warning.AsksPrograms,
         [this, due = warning.Due] { return MsUntilDue(due, *model_.Services().Clock); },
         [this](int minutes) { static_cast<void>(model_.Postpone(minutes)); }},
        [this](int result) { WarningClosed(result); });
}

void TformOption::WarningClosed(int result) {
    // Called from the dialog's last message, which lets it be freed here.
    warning_.reset();
    EnableWindow(Handle(), TRUE);
    model_.WarningEnded(result == mrMissed ? WarningEnd::Missed
                        : result == mrCancel || result == mrAbort || result == mrPostpone
                            ? WarningEnd::Abort
                            : WarningEnd::Act);
}

void TformOption::CloseWarning() {
    // Posted: the model may ask from inside the dialog's own handler (Postpone).
    if (warning_)
        PostMessageW(warning_->Handle(), WM_CLOSE, 0, 0);
}

void TformOption::Balloon(const std::wstring& title, const std::wstring& text) {
    ShowBalloon(title, text, NIIF_WARNING);
}

void TformOption::ShowReading(int start, const std::wstring& reading) {
    // The condition row shows the reading while the start waited on is the one chosen there.
    if (cboFrom.ItemIndex() == start)
        SetConditionReading(reading);
}

void TformOption::RunLater(std::function<void()> work) {
    later_.push_back(std::move(work));
    PostMessageW(Handle(), WM_RUNLATER, 0, 0);
}

void TformOption::RunQueued() {
    // One piece per message: a failure is reported for its own piece and the rest still run.
    if (later_.empty())
        return;
    const std::function<void()> work = std::move(later_.front());
    later_.erase(later_.begin());
    work();
}

// The window's side of the schedule: the timer that makes it look, and the tray, the menu, the
// condition row and the countdown that show it.
#include "MainForm.h"

#include "Application.h"
#include "UserError.h"
#include "WarningForm.h"

#include <shellapi.h>

namespace {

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

} // namespace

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
    const int result =
        services_.ShowWarning
            ? services_.ShowWarning(Handle(), warning.ActionName)
            : WaitForWarning(
                  Handle(),
                  {warning.ActionName, warning.AsksPrograms,
                   [this, due = warning.Due] { return MsUntilDue(due, *model_.Services().Clock); },
                   [this](int minutes) { static_cast<void>(model_.Postpone(minutes)); }});
    const WarningEnd end = result == mrMissed ? WarningEnd::Missed
                           : result == mrCancel || result == mrAbort || result == mrPostpone
                               ? WarningEnd::Abort
                               : WarningEnd::Act;
    model_.WarningEnded(end);
}

void TformOption::CloseWarning() {
    CloseOpenWarning(Handle());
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

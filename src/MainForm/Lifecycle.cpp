#include "MainForm.h"

#include "Application.h"
#include "CommandLine.h"
#include "PowerUtils.h"
#include "ShellUtils.h"
#include "UserError.h"

#include <exception>
#include <functional>

namespace {

// Runs `rest`, then reports `earlier`, a failure put aside so that it would not cost the steps
// after it; when `rest` fails too, `earlier` is reported first and the new failure goes on.
void ThenReport(const std::exception_ptr& earlier, const std::function<void()>& rest) {
    try {
        rest();
    } catch (...) {
        if (earlier) {
            const std::exception_ptr later = std::current_exception();
            try {
                std::rethrow_exception(earlier);
            } catch (...) {
                Application::Instance().HandleException();
            }
            std::rethrow_exception(later);
        }
        throw;
    }
    if (earlier)
        std::rethrow_exception(earlier);
}

} // namespace

void TformOption::FormCreate() {
    cboJob.SetItemIndex(0);
    lblVersion.SetText(L"Ver." + TShellUtils::GetFileVersion(services_.ProgramPath));
    if (IsAutoStart(services_.CommandLine))
        Application::Instance().ShowMainForm = false;
    // One load of the power library answers both questions.
    const PowerCapabilities supported = QueryPowerCapabilities(*services_.Power);
    if (!supported.Suspend) {
        ShowBalloon(L"Warning", L"Your system does not support Standby.", NIIF_WARNING);
        cboJob.DeleteItem(2);
        services_.Sleep(2000);
    }
    if (!supported.Hibernate) {
        ShowBalloon(L"Warning", L"Your system does not support Hibernation.", NIIF_WARNING);
        cboJob.DeleteItem(cboJob.Count() - 1);
    }
    LoadSettings();
    LoadShortcuts();
    // A combination another program holds costs that shortcut, never the stored schedule: the
    // refusal is reported once the schedule is applied, whose timer runs on under the box.
    ThenReport(RefusedShortcuts(), [this] {
        if (!FRestartPending)
            return;
        // Work in progress does not outlive a logon: a wait is never taken up at a start.
        const TScheduleInput stored = ReadScheduleInput();
        if (stored.ScheduleType == skRelative && IsWaitStart(stored.RelativeAction))
            UpdateAutoStart(true, false);
        else
            ApplySchedule();
    });
}

std::exception_ptr TformOption::RefusedShortcuts() {
    try {
        RegisterShortcuts();
    } catch (const UserError&) {
        return std::current_exception();
    }
    return nullptr;
}

void TformOption::FormCloseQuery(bool& CanClose) {
    CanClose = false;
    ShowWindow(Handle(), SW_HIDE);
}

void TformOption::btnOKClick() {
    // Refused text, or a program to wait for that is not running, keeps the window open and
    // changes nothing.
    CheckMinuteText();
    CheckWaitTarget(ReadScheduleInput());
    ShowWindow(Handle(), SW_HIDE);
    ApplySchedule();
    // As at start: a refused shortcut must not leave the tick running the old action, nor the
    // file out of step with the autostart entry just written.
    ThenReport(FShortcutsChanged ? RefusedShortcuts() : nullptr, [this] {
        FAction = static_cast<std::uint8_t>(cboJob.ItemIndex());
        UpdateTrayHint();
        // Whether the computer is woken depends on the action just chosen.
        UpdateWake();
        SaveSettings();
        SaveShortcuts();
    });
}

void TformOption::btnCloseClick() {
    SendMessageW(Handle(), WM_CLOSE, 0, 0);
}

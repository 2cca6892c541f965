#include "MainForm.h"

#include "Application.h"
#include "CommandLine.h"
#include "PowerUtils.h"
#include "ShellUtils.h"

#include <exception>

namespace {

void Report(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        Application::Instance().HandleException();
    }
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
    std::exception_ptr refused;
    try {
        RegisterShortcuts();
    } catch (...) {
        refused = std::current_exception();
    }
    try {
        if (FRestartPending)
            ApplySchedule();
    } catch (...) {
        if (refused)
            Report(refused);
        throw;
    }
    if (refused)
        std::rethrow_exception(refused);
}

void TformOption::FormCloseQuery(bool& CanClose) {
    CanClose = false;
    ShowWindow(Handle(), SW_HIDE);
}

void TformOption::btnOKClick() {
    // Refused text keeps the window open and changes nothing.
    CheckMinuteText();
    ShowWindow(Handle(), SW_HIDE);
    ApplySchedule();
    if (FShortcutsChanged)
        RegisterShortcuts();
    FAction = static_cast<std::uint8_t>(cboJob.ItemIndex());
    // Whether the computer is woken depends on the action just chosen.
    UpdateWake();
    SaveSettings();
    SaveShortcuts();
}

void TformOption::btnCloseClick() {
    SendMessageW(Handle(), WM_CLOSE, 0, 0);
}

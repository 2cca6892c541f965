#include "MainForm.h"

#include "ActionCodes.h"
#include "Application.h"
#include "Branding.h"
#include "CommandLine.h"
#include "PowerUtils.h"
#include "ShellUtils.h"
#include "UserError.h"

#include <shellapi.h>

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
    // A later start finds this copy by its title: only once the settings are in, so a command
    // never meets the defaults.
    struct Reachable {
        TformOption& form;
        ~Reachable() {
            form.ShowStatus();
            SetWindowTextW(form.Handle(), Branding::ProductName);
        }
    } reachable{*this};
    cboJob.SetItemIndex(0);
    lblVersion.SetText(L"Ver." + TShellUtils::GetFileVersion(services_.ProgramPath));
    if (IsAutoStart(services_.CommandLine))
        Application::Instance().ShowMainForm = false;
    // One load of the power library answers both questions.
    const PowerCapabilities supported = QueryPowerCapabilities(*services_.Power);
    OfferedActions offered{ActionTurnOff, ActionRestart};
    if (supported.Suspend) {
        offered.push_back(ActionStandby);
    } else {
        ShowBalloon(L"Warning", L"Your system does not support Standby.", NIIF_WARNING);
        cboJob.DeleteItem(2);
        services_.Sleep(2000);
    }
    if (supported.Hibernate) {
        offered.push_back(ActionHibernate);
    } else {
        ShowBalloon(L"Warning", L"Your system does not support Hibernation.", NIIF_WARNING);
        // Right after the power actions kept so far.
        cboJob.DeleteItem(static_cast<int>(offered.size()));
    }
    // Lock and display off need nothing of the power library.
    offered.push_back(ActionLock);
    offered.push_back(ActionDisplayOff);
    model_.SetOffered(std::move(offered));
    LoadSettings();
    if (model_.FirstStart())
        Welcome();
    // A combination another program holds costs that shortcut, never the stored schedule: the
    // refusal is reported once the schedule is applied, whose timer runs on under the box.
    ThenReport(RefusedShortcuts(), [this] {
        if (const auto notice = model_.Start())
            Application::Instance().ShowError(*notice);
    });
}

void TformOption::Welcome() {
    // Windows 11 puts a new icon in the overflow, where a new user does not look for it. Said
    // once: the settings folder it leaves makes the next start a later one.
    ShowBalloon(std::wstring(Branding::ProductName) + L" is in the notification area",
                L"Right-click its icon for the menu. To keep the icon in view on Windows 11: "
                L"Settings > Personalization > Taskbar > Other system tray icons.",
                NIIF_INFO);
    model_.MarkFirstStartDone();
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
    const TSettings wanted = ReadSettings();
    model_.CheckApply(wanted);
    ShowWindow(Handle(), SW_HIDE);
    // A refused shortcut must not leave the file out of step with the autostart entry just
    // written: the schedule is applied and stored first, the refusal reported after.
    std::exception_ptr refused;
    if (FShortcutsChanged)
        refused = RefusedShortcuts();
    const auto notice = model_.Apply(wanted);
    if (refused)
        std::rethrow_exception(refused);
    if (notice)
        Application::Instance().ShowError(*notice);
}

void TformOption::btnCloseClick() {
    SendMessageW(Handle(), WM_CLOSE, 0, 0);
}

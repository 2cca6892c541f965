// Commands a later start hands over: the controls are set as the user would set them, then
// applied; the answer goes back to the start that asked.
#include "MainForm.h"

#include "ActionCodes.h"
#include "CommandMessage.h"
#include "DateTime.h"
#include "ErrorText.h"
#include "IsoText.h"
#include "UserError.h"
#include "RunningPrograms.h"
#include "ScheduleInput.h"
#include "WarningForm.h"

#include <algorithm>

#include <span>

namespace {

constexpr wchar_t NothingArmed[] = L"Nothing is armed.";

std::wstring ActionName(std::uint8_t code) {
    switch (code) {
    case ActionTurnOff:
        return L"Turn Off";
    case ActionRestart:
        return L"Restart";
    case ActionStandby:
        return L"Standby";
    case ActionHibernate:
        return L"Hibernate";
    default:
        return L"Log off";
    }
}

int WaitStart(WhenKind when) {
    switch (when) {
    case WhenKind::Closed:
        return rsProgramCloses;
    case WhenKind::CpuBelow:
        return rsProcessorIdle;
    case WhenKind::NetBelow:
        return rsDownloadsFinish;
    default:
        return rsUserAway;
    }
}

// The program a "/closed" names: a process id, a full path, or the file name of a running one.
std::wstring ProgramToWaitFor(const TScriptCommand& c) {
    if (c.ProcessId != 0)
        return ImagePath(c.ProcessId);
    if (c.Program.find_first_of(L"\\/") != std::wstring::npos)
        return c.Program;
    for (const RunningProgram& program : ListRunningPrograms()) {
        if (CompareStringOrdinal(program.Name.c_str(), -1, c.Program.c_str(), -1, TRUE) ==
            CSTR_EQUAL)
            return program.Path;
    }
    return {};
}

BOOL CALLBACK FindWarning(HWND hwnd, LPARAM found) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    if (std::wstring_view(name) != WarningWindowClass)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
}

} // namespace

TCommandReply TformOption::RunCommand(const TScriptCommand& command) {
    switch (command.Verb) {
    case CommandVerb::Status:
        if (!Timer.Enabled())
            return {ceNothingArmed, NothingArmed};
        return {ceDone, ErrorBoxText(ArmedStatusText())};
    case CommandVerb::Cancel:
        return CancelCommand();
    case CommandVerb::Act:
        return ActCommand(command);
    case CommandVerb::Postpone:
        return PostponeCommand(command.Minutes);
    default:
        // Nothing else travels; the message decoder refuses it.
        return {ceBadArguments, L"This command is not taken by the running copy."};
    }
}

TCommandReply TformOption::CancelCommand() {
    if (warningOpen_) {
        // Closing the countdown is its Abort.
        HWND warning = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindWarning, reinterpret_cast<LPARAM>(&warning));
        if (warning) {
            PostMessageW(warning, WM_CLOSE, 0, 0);
            return {ceDone, L"The countdown is aborted."};
        }
    }
    if (!Timer.Enabled())
        return {ceNothingArmed, NothingArmed};
    FSchedule.SetArmed(false);
    ShowSchedule();
    return {ceDone, L"The schedule is disarmed."};
}

TCommandReply TformOption::PostponeCommand(std::int64_t minutes) {
    if (!Timer.Enabled())
        return {ceNothingArmed, NothingArmed};
    const int moved = static_cast<int>(std::min<std::int64_t>(minutes, MaxMinutes));
    if (!PostponeArmed(moved))
        return {ceNothingArmed,
                L"Nothing is due yet: a wait for work to end can be postponed once its work is "
                L"done."};
    return {ceDone, ErrorBoxText(ArmedStatusText())};
}

TCommandReply TformOption::ActCommand(const TScriptCommand& c) {
    int position = -1;
    for (int i = 0; i < cboJob.Count(); ++i) {
        if (cboJob.ItemImage(i) == c.Action)
            position = i;
    }
    const std::wstring name = ActionName(c.Action);
    // Log off is no item of the list: it only runs at once.
    if (position < 0 && !(c.Action == ActionLogOff && c.When == WhenKind::Now))
        return {ceNotAvailable, name + L" is not available on this computer."};
    if (c.When == WhenKind::Now) {
        // Runs once the answer is on its way, as the tray menu runs it; a failure shows in
        // the error box there.
        PostMessageW(Handle(), WM_RUNACTION, c.Action, c.Graceful ? 1 : 0);
        return {ceDone, name + L" now."};
    }

    // The countdown has the controls and the due time in hand; the user cannot Apply under it
    // either.
    if (warningOpen_)
        return {ceNotAvailable, L"A countdown is open: abort it with /cancel first."};

    const IClock& clock = *services_.Clock;
    const TDateTime now = clock.Now();
    TDateTime at = 0;
    if (c.When == WhenKind::AtTime || c.When == WhenKind::AtDate) {
        const TDateTime time = TryEncodeTime(c.Hour, c.Minute, 0, 0).value_or(0);
        TDateTime day = DateOf(now);
        if (c.When == WhenKind::AtDate)
            day = TryEncodeDate(c.Year, c.Month, c.Day).value_or(0);
        else if (day + time <= now)
            day += 1;
        at = day + time;
        if (at <= now)
            return {ceBadArguments, L"\"/at " + IsoDateText(at) + L" " +
                                        IsoTimeText(at).substr(0, 5) +
                                        L"\" has passed: nothing is changed."};
    }

    std::wstring program;
    if (c.When == WhenKind::Closed) {
        program = ProgramToWaitFor(c);
        if (program.empty())
            return {ceBadArguments, L"\"/closed " +
                                        (c.ProcessId ? std::to_wstring(c.ProcessId) : c.Program) +
                                        L"\" is not running, so there is nothing to wait for."};
    }

    cboJob.SetItemIndex(position);
    if (c.When == WhenKind::In) {
        rbRelative.SetChecked(true);
        cboFrom.SetItemIndex(rsNow);
        cboMinute.SetText(std::to_wstring(c.Minutes));
    } else if (c.When >= WhenKind::Closed) {
        rbRelative.SetChecked(true);
        cboFrom.SetItemIndex(WaitStart(c.When));
        cboMinute.SetText(std::to_wstring(c.When == WhenKind::Closed ? c.WaitMinutes : c.Minutes));
        if (c.When == WhenKind::CpuBelow)
            edtCpuBelow.SetText(std::to_wstring(c.Threshold));
        else if (c.When == WhenKind::NetBelow)
            edtNetBelow.SetText(std::to_wstring(c.Threshold));
        else if (c.When == WhenKind::Closed)
            ChooseProgram(program);
    } else {
        rbDate.SetChecked(true);
        cboDate.SetDate(at);
        dtDateTime.SetTime(at);
    }
    OnScheduleChange();
    try {
        btnOKClick();
    } catch (const UserError& e) {
        return {Timer.Enabled() ? ceDone : ceNothingArmed, ErrorBoxText(e.Message())};
    }
    if (!Timer.Enabled())
        return {ceNothingArmed, NothingArmed};
    SetGracefulOnce(c.Graceful);
    return {ceDone, ErrorBoxText(ArmedStatusText())};
}

std::optional<LRESULT> TformOption::WMCopyData(HWND sender, const COPYDATASTRUCT& data) {
    if (data.dwData != CommandMessageMark || !data.lpData)
        return std::nullopt;
    const auto command =
        DecodeCommandMessage(std::span(static_cast<const std::uint8_t*>(data.lpData), data.cbData));
    if (!command)
        return 0;
    TCommandReply reply = RunCommand(*command);
    if (reply.Text.size() > MaxReplyText)
        reply.Text.resize(MaxReplyText);
    // The answer goes only to a reply window of a later start.
    wchar_t className[64] = {};
    if (IsWindow(sender) && GetClassNameW(sender, className, 64) &&
        std::wstring_view(className) == CommandReplyClass) {
        const auto bytes = EncodeCommandReply(reply);
        COPYDATASTRUCT answer{CommandReplyMark, static_cast<DWORD>(bytes.size()),
                              const_cast<std::uint8_t*>(bytes.data())};
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(sender, WM_COPYDATA, reinterpret_cast<WPARAM>(Handle()),
                            reinterpret_cast<LPARAM>(&answer), SMTO_BLOCK | SMTO_ABORTIFHUNG, 5000,
                            &ignored);
    }
    // The exit code travels here too: a start that cannot take the text still learns it.
    return CommandHandled + reply.ExitCode;
}

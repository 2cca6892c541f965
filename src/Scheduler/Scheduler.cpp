#include "Scheduler.h"

#include "ActionRunner.h"
#include "CommandValues.h"
#include "NumberText.h"
#include "Schedule.h"
#include "ScheduleControlRules.h"
#include "TextTrim.h"
#include "UserError.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <utility>

namespace {

std::wstring WithBackslash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return folder;
}

// The user's own temporary folder: per user and writable when the local application-data
// folder cannot be found. A bare file name would land in the Windows folder instead.
std::wstring FallbackFolder() {
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(static_cast<DWORD>(std::size(path)), path);
    if (length == 0 || length >= std::size(path))
        return {};
    return TrimBlanksAndControls(std::wstring(path, length));
}

void CreateFolderWithParents(const std::wstring& folder) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    std::wstring path = folder;
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    // A failure shows at the first write into the folder.
    SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
}

// A program to run first that is named but cannot be run is refused before anything changes.
void CheckProgramLine(const std::wstring& line) {
    if (line.empty())
        return;
    if (const auto refusal = ProgramLineRefusal(line))
        throw UserError(*refusal);
}

// Made when the file is written, or at the first start: loading reads a missing folder as a
// missing file.
void CreateFolderOf(const std::wstring& fileName) {
    const auto end = fileName.find_last_of(L"\\/");
    if (end != std::wstring::npos)
        CreateFolderWithParents(fileName.substr(0, end + 1));
}

int CurrentYear(const IClock& clock) {
    return DecodeDate(clock.Now()).Year;
}

} // namespace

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
    case ActionLock:
        return L"Lock";
    case ActionDisplayOff:
        return L"Turn off display";
    default:
        return L"Log off";
    }
}

Scheduler::Scheduler(SchedulerServices services) : services_(std::move(services)) {
    if (services_.Clock)
        settings_ = DefaultSettings(services_.Clock->Now());
}

Scheduler::~Scheduler() {
    End();
}

bool Scheduler::Offers(std::uint8_t code) const {
    return std::ranges::find(offered_, code) != offered_.end();
}

std::wstring Scheduler::GetConfigFileName() {
    if (!FConfigFileName.empty())
        return FConfigFileName;
    std::optional<std::wstring> folder;
    if (services_.LocalAppDataFolder)
        folder = services_.LocalAppDataFolder();
    std::wstring base = folder ? TrimBlanksAndControls(*folder) : std::wstring();
    if (base.empty())
        base = FallbackFolder();
    if (!base.empty())
        FConfigFileName = WithBackslash(base) + L"Zelvora\\";
    FConfigFileName += L"Configuration.ini";
    return FConfigFileName;
}

void Scheduler::LoadSettings() {
    loaded_ = false;
    // No folder for the settings yet: the program's first start for this user.
    const std::wstring& file = GetConfigFileName();
    const DWORD found = GetFileAttributesW(file.substr(0, file.find_last_of(L"\\/")).c_str());
    firstStart_ = found == INVALID_FILE_ATTRIBUTES && (GetLastError() == ERROR_FILE_NOT_FOUND ||
                                                       GetLastError() == ERROR_PATH_NOT_FOUND);
    try {
        const IClock& clock = *services_.Clock;
        IniFile ini(GetConfigFileName(), services_.Regional, CurrentYear(clock), services_.Sleep);
        // A file held by another program would read as every default, which the next Apply
        // would store over the user's settings.
        ini.HoldForReading();
        settings_ = ReadSettings(ini, offered_, clock.Now());
    } catch (...) {
        throw UserError(L"There is a problem in loading user interface data");
    }
    FRestartPending = settings_.RestartPending;
    loaded_ = true;
}

void Scheduler::SaveSettings(const TSettings& settings) {
    // What could not be read is the user's: it stays on disk as it is.
    if (!loaded_)
        throw UserError(L"The settings file could not be read, so it is left as it is: the "
                        L"schedule is armed but not saved");
    TSettings stored = settings;
    stored.RestartPending = FRestartPending;
    try {
        CreateFolderOf(GetConfigFileName());
        IniFile ini(GetConfigFileName(), services_.Regional, CurrentYear(*services_.Clock),
                    services_.Sleep);
        WriteSettings(ini, stored, offered_);
        ini.Commit();
    } catch (...) {
        throw UserError(L"There is a problem in saving user interface");
    }
    settings_ = stored;
}

void Scheduler::MarkFirstStartDone() {
    // The folder alone: the settings file stays for the first Apply to write.
    CreateFolderOf(GetConfigFileName());
}

std::optional<std::wstring> Scheduler::Start() {
    notice_.reset();
    TakeUpLeftSchedule();
    if (Armed() || !FRestartPending)
        return std::nullopt;
    // Work in progress does not outlive a logon: a wait is never taken up at a start.
    const TScheduleInput& stored = settings_.Schedule;
    if (stored.ScheduleType == skRelative && IsWaitStart(stored.RelativeAction))
        UpdateAutoStart(true, false);
    else
        ApplySchedule(stored);
    return std::exchange(notice_, std::nullopt);
}

void Scheduler::CheckApply(const TSettings& wanted) const {
    const TScheduleInput& in = wanted.Schedule;
    if (!Offers(wanted.Action))
        throw UserError(ActionName(wanted.Action) + L" is not available on this computer");
    if (in.ScheduleType == skRelative) {
        const int start = in.RelativeAction;
        if (start >= rsNow && start <= rsEveryRestart &&
            !TryMinutesFromText(in.RelativeTime.c_str()))
            throw UserError(MinutesRefused);
        if (const auto refusal =
                ConditionRefusal({start, in.RelativeTime, DecimalText(in.CpuPercentBelow),
                                  DecimalText(in.NetKBpsBelow)}))
            throw UserError(*refusal);
        if (start == rsProgramCloses && in.ProgramPath.empty() && in.ProgramProcessId == 0)
            throw UserError(L"Choose the program to wait for");
    }
    CheckWaitTarget(in);
    CheckProgramLine(wanted.RunFirst);
}

std::optional<std::wstring> Scheduler::Apply(const TSettings& wanted, bool graceful,
                                             const std::wstring& first) {
    CheckApply(wanted);
    CheckProgramLine(first);
    notice_.reset();
    failure_.clear();
    // The new schedule takes the place of an action still waiting for its program.
    DropFirst();
    firstOnce_.clear();
    const TSettings previous = settings_;
    settings_ = wanted;
    settings_.RestartPending = FRestartPending;
    // Graceful holds for the schedule it was asked with, never for the next one.
    gracefulOnce_ = false;
    try {
        ApplySchedule(wanted.Schedule);
    } catch (...) {
        // The steps after the failure do not run: the action and the file stay as they were.
        settings_ = previous;
        throw;
    }
    gracefulOnce_ = graceful;
    firstOnce_ = first;
    UpdateWake();
    NoticeWake();
    SaveSettings(settings_);
    return std::exchange(notice_, std::nullopt);
}

void Scheduler::ApplySchedule(const TScheduleInput& input) {
    // Computed aside and taken on success only: a failed autostart update leaves the armed
    // schedule with the action time that belongs to its trigger.
    TDateTime actionTime = FActionTime;
    TDateTime triggerTime = FTriggerTime;
    std::optional<Deadline> due = FSchedule.Due();
    const ScheduleOutcome outcome = ComputeSchedule(
        input, *services_.Clock, {actionTime, triggerTime, FRestartPending, &due},
        [this](AutoStartMode mode) {
            UpdateAutoStart(mode == AutoStartMode::Clear, mode == AutoStartMode::Once);
        });
    FActionTime = actionTime;
    FTriggerTime = triggerTime;
    const bool arm = outcome == ScheduleOutcome::Arm || outcome == ScheduleOutcome::Wait;
    // A new Apply ends the wait in progress; a new one starts from its own first reading.
    EndWait();
    FSchedule.Apply(input, due, arm);
    if (outcome == ScheduleOutcome::OutOfCalendar) {
        SetScheduleActive(false);
        throw UserError(L"The scheduled time lies outside the calendar (years 1 to 9999)");
    }
    SetScheduleActive(arm);
}

void Scheduler::SetScheduleActive(bool Active) {
    FSchedule.SetArmed(Active);
    std::exception_ptr refused;
    try {
        FollowWait();
    } catch (const UserError&) {
        FSchedule.SetArmed(false);
        refused = std::current_exception();
    }
    // The first look comes a second after arming; it aims the next one. A wait samples on
    // its own beat.
    lookMs_ = work_ ? WorkSampleMs : 1000;
    UpdateWake();
    if (view_)
        view_->ScheduleShown();
    if (refused)
        std::rethrow_exception(refused);
}

std::optional<unsigned> Scheduler::LookIntervalMs() const {
    // The program run first is looked at every second, armed or not.
    if (first_)
        return Armed() ? std::min(lookMs_, 1000u) : 1000u;
    if (!Armed())
        return std::nullopt;
    return lookMs_;
}

void Scheduler::UpdateAutoStart(bool Clear, bool Once) {
    const AutoStartMode mode = Clear  ? AutoStartMode::Clear
                               : Once ? AutoStartMode::Once
                                      : AutoStartMode::Every;
    std::unique_ptr<IAutoStartStore> store;
    try {
        store = services_.OpenRegistry();
    } catch (...) {
        throw UserError(L"Error in writting schedule in Registry");
    }
    UpdateAutoStartEntries(*store, services_.ProgramPath, mode, FRestartPending);
    // Windows skips a Run value the user turned off in Startup apps: say so, never turn it on.
    if (mode != AutoStartMode::Clear && AutoStartBlocked(*store, mode))
        AddNotice(StartupAppsOffText());
}

bool Scheduler::Cancel() {
    gracefulOnce_ = false;
    Acknowledge();
    if (first_) {
        // The program goes on; only the action that waits for it is off.
        DropFirst();
        ShowSchedule();
        return true;
    }
    if (warning_) {
        EndWarningAsAbort();
        return true;
    }
    if (!Armed())
        return false;
    FSchedule.SetArmed(false);
    ShowSchedule();
    return true;
}

bool Scheduler::CanToggle() const {
    return FActionTime > 0 || FSchedule.Waits();
}

void Scheduler::SetDisabled(bool disabled) {
    Acknowledge();
    if (!CanToggle() || disabled == !Armed())
        return;
    gracefulOnce_ = false;
    if (disabled && warning_) {
        // Disable under the countdown ends it as Abort does, then disarms what is left.
        EndWarningAsAbort();
        FSchedule.SetArmed(false);
        ShowSchedule();
        return;
    }
    // A weekly schedule disabled over its occurrences arms for the next one, silently.
    if (!disabled)
        FSchedule.Refresh(*services_.Clock);
    FSchedule.SetArmed(!disabled);
    ShowSchedule();
}

bool Scheduler::Postpone(int minutes) {
    Acknowledge();
    if (!FSchedule.Postpone(minutes, *services_.Clock))
        return false;
    const bool closing = warning_.has_value();
    warning_.reset();
    ShowSchedule();
    if (closing && view_)
        view_->CloseWarning();
    return true;
}

void Scheduler::ExecuteAction(std::uint8_t Code, bool Graceful) {
    // A schedule counted from "Now" is over once any action runs.
    const TScheduleInput& applied = FSchedule.Input();
    if (Armed() && applied.ScheduleType == skRelative && applied.RelativeAction == rsNow) {
        FSchedule.SetArmed(false);
        ShowSchedule();
    }
    // What Windows refused, in its own words.
    if (const PowerResult done =
            RunActionCode(*services_.Power, Code, Graceful || settings_.Graceful);
        !done) {
        const std::wstring why = done.Message();
        throw UserError(why.empty() ? L"Action could not be completed due to an error." : why);
    }
}

std::wstring Scheduler::ActionRefusal(std::uint8_t code) const {
    return CheckActionCode(*services_.Power, code).Message();
}

void Scheduler::SetRegional(const RegionalSettings& regional) {
    services_.Regional = regional;
    ScheduleChanged();
}

void Scheduler::End() noexcept {
    first_.reset();
    work_.reset();
    workSampler_.reset();
    if (services_.Wake) {
        if (keepingAwake_)
            services_.Wake->KeepAwake(false);
        keepingAwake_ = false;
    }
}

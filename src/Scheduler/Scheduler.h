#pragma once
// The applied schedule and all that follows from it, with no window: the action by its code,
// the inputs, graceful for this schedule, the due time and its keeper, the wait for work to end,
// the wake timer and the keep-awake request, Disable, and the stored settings as one value.
// Its operations are what the user and scripts do; the window, the tray, the shortcuts, the
// countdown and the command server are views and controllers over it.
#include "DueTime.h"
#include "ScheduleKeeper.h"
#include "SchedulerServices.h"
#include "Settings.h"
#include "WorkWatch.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The countdown of a due action, as a view shows it.
struct WarningInfo {
    std::uint8_t Action = ActionTurnOff;
    std::wstring ActionName;
    // The action asks programs to close and may be held back by them.
    bool AsksPrograms = false;
    Deadline Due;
};

// How a countdown ended, as the view reports it.
enum class WarningEnd { Act, Abort, Missed };

// What shows the schedule: the window, the tray and the countdown.
class ISchedulerView {
public:
    virtual ~ISchedulerView() = default;
    // The armed state, the due time or the action changed: the timer, the tray and the menu
    // follow.
    virtual void ScheduleShown() = 0;
    // Only the tray hint's text changed (a wait's progress or reading).
    virtual void HintChanged() = 0;
    // The countdown opens; its end comes back through Scheduler::WarningEnded.
    virtual void OpenWarning(const WarningInfo& warning) = 0;
    // The countdown closes without acting: the schedule was disabled, cancelled or postponed.
    virtual void CloseWarning() = 0;
    virtual void Balloon(const std::wstring& title, const std::wstring& text) = 0;
    // The live reading of the wait on `start` ("now 43 %"); empty when none.
    virtual void ShowReading(int start, const std::wstring& reading) = 0;
};

// The name of an action as the list and the countdown give it.
[[nodiscard]] std::wstring ActionName(std::uint8_t code);

class Scheduler {
public:
    explicit Scheduler(SchedulerServices services);
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    void SetView(ISchedulerView* view) { view_ = view; }
    [[nodiscard]] SchedulerServices& Services() { return services_; }
    [[nodiscard]] const SchedulerServices& Services() const { return services_; }

    // Start-up.
    // The actions this computer offers; set before the settings load.
    void SetOffered(OfferedActions offered) { offered_ = std::move(offered); }
    [[nodiscard]] const OfferedActions& Offered() const { return offered_; }
    [[nodiscard]] bool Offers(std::uint8_t code) const;
    std::wstring GetConfigFileName();
    // Reads the settings file. A file that exists but cannot be read throws UserError and is
    // never saved over: Apply then arms but leaves the file as it is.
    void LoadSettings();
    [[nodiscard]] bool SettingsLoaded() const { return loaded_; }
    // At a logon start: applies the stored schedule again when it waits for a restart, or takes
    // up what a copy ended for an upgrade left armed.
    // Gives what the user must be told though nothing failed (Startup apps turned off).
    std::optional<std::wstring> Start();

    // What the user and scripts do.
    // The settings as stored and applied; the window shows them when it opens.
    [[nodiscard]] const TSettings& Settings() const { return settings_; }
    // Throws UserError with the reason when `wanted` cannot be applied; nothing changes then.
    void CheckApply(const TSettings& wanted) const;
    // Arms `wanted` (or disarms it when its time has passed) and saves it; `graceful` asks
    // programs to close for this schedule's action alone. Refused inputs throw before anything
    // changes. Gives what the user must be told though nothing failed: the Run value it needs
    // is turned off in Startup apps.
    // `first`, when not empty, is run before this schedule's action in place of the stored one.
    std::optional<std::wstring> Apply(const TSettings& wanted, bool graceful = false,
                                      const std::wstring& first = {});
    // Stores `settings` as they are, applying nothing; one transaction with the applied
    // restart flag.
    void SaveSettings(const TSettings& settings);
    // Disarms, ending an open countdown as its Abort does. False when nothing was armed.
    bool Cancel();
    // The user's Disable and its undo; only an applied schedule with a time, or a wait, can be
    // enabled again.
    [[nodiscard]] bool CanToggle() const;
    void SetDisabled(bool disabled);
    // Moves the armed schedule's current occurrence `minutes` later, closing its countdown if it
    // shows; false when nothing is armed or nothing is due yet.
    bool Postpone(int minutes);
    // Runs the action at once (tray, shortcut, "Do it now"). Throws UserError when Windows
    // refuses it.
    void ExecuteAction(std::uint8_t Code, bool Graceful = false);
    // Why Windows would refuse the action before it is asked (the shutdown right, no standby);
    // empty when nothing stands in its way.
    [[nodiscard]] std::wstring ActionRefusal(std::uint8_t code) const;
    // Runs the program of the command line `first` and the action once it has ended or its
    // minutes are up; the action at once when `first` is empty. A program that cannot start,
    // or ends with another code than 0, holds the action back when the settings ask for it.
    void ActAfter(const std::wstring& first, std::uint8_t Code, bool Graceful = false);

    // State.
    [[nodiscard]] bool Armed() const { return FSchedule.Armed(); }
    [[nodiscard]] bool WarningOpen() const { return warning_.has_value(); }
    // A program runs before the action, which waits for it.
    [[nodiscard]] bool RunningFirst() const { return first_.has_value(); }
    // When the view's timer should look next; empty while nothing is armed.
    [[nodiscard]] std::optional<unsigned> LookIntervalMs() const;
    // What is armed, for the tray hint (at most `limit` characters) and /status.
    [[nodiscard]] std::wstring StatusText(std::size_t limit) const;
    // The settings folder did not exist when the settings were loaded.
    [[nodiscard]] bool FirstStart() const { return firstStart_; }
    // Makes the next start a later one; a failure only means the first start's word comes again.
    void MarkFirstStartDone();
    // A scheduled action that was missed or refused, said until the next Apply or use of the
    // menu: a balloon may go unseen (Focus assist), the hint and the status cannot.
    [[nodiscard]] const std::wstring& LastFailure() const { return failure_; }
    // The user has used the menu: the failure has been seen.
    void Acknowledge();

    // Time.
    // The view's timer: one look at the clock or at the work.
    void TimerTimer();
    // The countdown ended; ignored when none is open.
    void WarningEnded(WarningEnd end);
    // The day, the clock, the zone or the regional formats changed, or the computer resumed.
    void ScheduleChanged();
    // The computer resumed: the request to stay awake is asserted again and the schedule looked at.
    void Resumed();
    void SetRegional(const RegionalSettings& regional);
    // The copy is ended to be replaced (Setup, the restart manager): what is armed is left in
    // the settings file for the new copy to take up.
    void LeaveForUpgrade() noexcept;
    // The program ends: the wait and every request to stay awake go with it.
    void End() noexcept;

    // Arms or disarms what FSchedule holds; the wait, the wake timer and the views follow.
    void SetScheduleActive(bool Active);

    // Fields.
    std::wstring FConfigFileName;
    TDateTime FActionTime = 0;
    TDateTime FTriggerTime = 0;
    bool FRestartPending = false;
    ScheduleKeeper FSchedule;

private:
    // Tests set what was applied without going through Apply.
    friend struct SchedulerTestAccess;

    // Computes the schedule of `input`, writes the autostart entry and arms it when its time
    // lies ahead.
    void ApplySchedule(const TScheduleInput& input);
    void UpdateAutoStart(bool Clear, bool Once);
    void ShowSchedule();
    void ScheduleHandled();
    void ReportMissed(TDateTime actionTime);
    void UpdateWake();
    void Warn(const Deadline& due);
    // The countdown's end as Abort ends it, with no result of its own from the view.
    void EndWarningAsAbort();
    // Waiting for work to end.
    void FollowWait();
    void CheckWaitTarget(const TScheduleInput& input) const;
    void EndWait();
    void LookAtWork();
    // The program run first: ended, or its minutes up?
    void LookAtFirst();
    void DropFirst();
    // "Turn Off is due, running backup.exe first (in 4 min at most)".
    [[nodiscard]] std::wstring FirstText() const;
    void TakeUpLeftSchedule();
    [[nodiscard]] bool GracefulNow() const { return settings_.Graceful || gracefulOnce_; }

    SchedulerServices services_;
    ISchedulerView* view_ = nullptr;
    OfferedActions offered_{ActionTurnOff,   ActionRestart, ActionStandby,
                            ActionHibernate, ActionLock,    ActionDisplayOff};
    TSettings settings_;
    bool loaded_ = false;
    bool firstStart_ = false;
    // The next scheduled action asks programs to close, whatever the settings say.
    bool gracefulOnce_ = false;
    // The countdown that shows, and what it counts down to.
    std::optional<Deadline> warning_;
    // The program run before the action, and the action that waits for it.
    struct FirstProgram {
        std::unique_ptr<IStartedProgram> Program;
        std::wstring Name;
        std::uint8_t Action = ActionTurnOff;
        bool Graceful = false;
        bool MustSucceed = false;
        std::int64_t UntilMs = 0;
    };
    std::optional<FirstProgram> first_;
    // The program to run first for the applied schedule alone (a command's "/first").
    std::wstring firstOnce_;
    // The local day of the last look, to notice the change of day.
    TDateTime lastLookDay_ = 0;
    unsigned lookMs_ = 1000;
    // The wait in progress and its readings; empty when none.
    std::unique_ptr<IWorkSampler> workSampler_;
    std::optional<WorkWatch> work_;
    bool keepingAwake_ = false;
    std::wstring failure_;
    void SetFailure(std::wstring text);
    // Says it in a balloon and keeps it in the hint and the status until seen.
    void ReportFailure(const std::wstring& text);
    // The action of a schedule: a refusal is kept as the failure too.
    void ExecuteScheduled(std::uint8_t code, bool graceful);
    [[nodiscard]] std::wstring ScheduleText(std::size_t limit) const;
    // Said once the operation that found it is done.
    std::optional<std::wstring> notice_;
    // Why a sleeping computer will not be woken for the armed schedule (the power plan's
    // setting, or Windows refused the timer); empty when it will. Said at an Apply once for
    // each reason, not at every one.
    std::wstring wakeRefusal_;
    std::wstring wakeRefusalSaid_;
    void NoticeWake();
    void AddNotice(const std::wstring& text);
    // What the hint last showed of the wait, and when: setting it is a round trip to the shell,
    // so the reading alone refreshes it only now and then.
    WorkProgress hintProgress_;
    std::int64_t hintAtMs_ = 0;
};

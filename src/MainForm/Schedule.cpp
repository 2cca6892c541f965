#include "MainForm.h"

#include "CommandValues.h"
#include "Schedule.h"
#include "ScheduleControlRules.h"
#include "UserError.h"

TScheduleInput TformOption::ReadScheduleInput() const {
    TScheduleInput in;
    in.ScheduleType = rbRelative.Checked() ? skRelative : rbWeek.Checked() ? skWeekly : skDate;
    in.RelativeTime = cboMinute.Text();
    in.RelativeAction = cboFrom.ItemIndex();
    for (int i = 0; i < 7 && i < lbWeekDays.Count(); ++i)
        in.WeekDays[static_cast<std::size_t>(i)] = lbWeekDays.Checked(i);
    in.WeekTime = dtWeekTime.Value();
    in.SpecificDate = cboDate.Value();
    in.SpecificTime = dtDateTime.Value();
    // Checked before Apply; a threshold that is no number there reads as its default.
    in.CpuPercentBelow =
        ReadThreshold(edtCpuBelow.Text(), MaxCpuPercent).value_or(DefaultCpuPercentBelow);
    in.NetKBpsBelow = ReadThreshold(edtNetBelow.Text(), MaxNetKBps).value_or(DefaultNetKBpsBelow);
    in.ProgramPath = ChosenProgramPath();
    return in;
}

void TformOption::CheckMinuteText() const {
    if (!rbRelative.Checked())
        return;
    const int start = cboFrom.ItemIndex();
    if (start >= rsNow && start <= rsEveryRestart && !TryMinutesFromText(cboMinute.Text().c_str()))
        throw UserError(MinutesRefused);
    if (const auto refusal =
            ConditionRefusal({start, cboMinute.Text(), edtCpuBelow.Text(), edtNetBelow.Text()}))
        throw UserError(*refusal);
    if (start == rsProgramCloses && ChosenProgramPath().empty())
        throw UserError(L"Choose the program to wait for");
}

void TformOption::ApplySchedule() {
    const TScheduleInput input = ReadScheduleInput();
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
    FSchedule.Apply(input, due, outcome == ScheduleOutcome::Arm);
    if (outcome == ScheduleOutcome::OutOfCalendar) {
        SetScheduleActive(false);
        throw UserError(L"The scheduled time lies outside the calendar (years 1 to 9999)");
    }
    SetScheduleActive(outcome == ScheduleOutcome::Arm);
}

void TformOption::SetScheduleActive(bool Active) {
    FSchedule.SetArmed(Active);
    // The first look comes a second after arming; it aims the next one.
    Timer.SetInterval(1000);
    Timer.SetEnabled(FSchedule.Armed());
    Disable1.SetChecked(!FSchedule.Armed());
    NotifyIcon.SetIconIndex(FSchedule.Armed() ? 0 : 1);
    UpdateWake();
    // A caption that cannot be read keeps the old hint; the pointer over the icon reports it.
    try {
        UpdateTrayHint();
    } catch (const UserError&) {
    }
}

void TformOption::ShowSchedule() {
    if (const auto& due = FSchedule.Due()) {
        FActionTime = DueLocalTime(*due, *services_.Clock);
        FTriggerTime = WholeSecond(AddMinutes(FActionTime, -1));
    }
    SetScheduleActive(FSchedule.Armed());
}

void TformOption::ScheduleHandled() {
    FSchedule.Handled(*services_.Clock);
    ShowSchedule();
}

void TformOption::ScheduleChanged() {
    if (warningOpen_)
        return;
    FSchedule.Refresh(*services_.Clock);
    ShowSchedule();
    if (Timer.Enabled())
        TimerTimer();
}

void TformOption::UpdateWake() {
    if (!services_.Wake)
        return;
    const auto& due = FSchedule.Due();
    const IClock& clock = *services_.Clock;
    // Standby is no reason to wake a sleeping computer.
    const bool wakes =
        FSchedule.Armed() && due && FAction < cboJob.Count() && cboJob.ItemImage(FAction) != 2;
    const std::int64_t toWarning = due ? MsUntilDue(*due, clock) - WarningLeadMs : 0;
    if (wakes && toWarning > 0)
        services_.Wake->SetWakeTimer(FromMs(ToMs(clock.UtcNow()) + toWarning));
    else
        services_.Wake->CancelWakeTimer();
}

void TformOption::UpdateAutoStart(bool Clear, bool Once) {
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
}

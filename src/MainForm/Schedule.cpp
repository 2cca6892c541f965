#include "MainForm.h"

#include "Schedule.h"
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
    return in;
}

void TformOption::ApplySchedule() {
    const TScheduleInput input = ReadScheduleInput();
    // Computed aside and taken on success only: a failed autostart update leaves the armed
    // schedule with the action time that belongs to its trigger.
    TDateTime actionTime = FActionTime;
    TDateTime triggerTime = FTriggerTime;
    const ScheduleOutcome outcome = ComputeSchedule(
        input, *services_.Clock, {actionTime, triggerTime, FRestartPending},
        [this](AutoStartMode mode) {
            UpdateAutoStart(mode == AutoStartMode::Clear, mode == AutoStartMode::Once);
        });
    FActionTime = actionTime;
    FTriggerTime = triggerTime;
    if (outcome == ScheduleOutcome::OutOfCalendar) {
        SetScheduleActive(false);
        throw UserError(L"The scheduled time lies outside the calendar (years 1 to 9999)");
    }
    SetScheduleActive(outcome == ScheduleOutcome::Arm);
}

void TformOption::SetScheduleActive(bool Active) {
    Timer.SetEnabled(Active);
    // Every arming gets its own warning.
    if (Active)
        warningShown_ = false;
    Disable1.SetChecked(!Active);
    NotifyIcon.SetIconIndex(Active ? 0 : 1);
    // A caption that cannot be read keeps the old hint; the pointer over the icon reports it.
    try {
        UpdateTrayHint();
    } catch (const UserError&) {
    }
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

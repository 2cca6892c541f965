// The schedule's controls: read into the settings the window would apply, and set from them.
#include "MainForm.h"

#include "CommandValues.h"
#include "NumberText.h"
#include "ScheduleControlRules.h"
#include "TextTrim.h"
#include "UserError.h"

#include <algorithm>

TScheduleInput TformOption::ReadScheduleInput() const {
    TScheduleInput in;
    // When neither the relative nor the weekly button is checked, the type reads as the date one.
    in.ScheduleType = rbRelative.Checked() ? skRelative : rbWeek.Checked() ? skWeekly : skDate;
    in.RelativeTime = cboMinute.Text();
    in.RelativeAction = cboFrom.ItemIndex();
    // Bounded by both seven and the list's count: with fewer items listed, the remaining days keep
    // the value TScheduleInput starts with.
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

// Starts from the schedule's current settings, so any value these controls do not show is carried
// over unchanged into what would be applied and stored.
TSettings TformOption::ReadSettings() const {
    TSettings s = model_.Settings();
    const int chosen = cboJob.ItemIndex();
    // No chosen item (index -1) reads as turn off; otherwise the action is the item's code, not
    // its index, because FormCreate may delete the standby and hibernate items and shift the
    // indexes after them.
    s.Action = static_cast<std::uint8_t>(chosen >= 0 ? cboJob.ItemCode(chosen) : ActionTurnOff);
    s.Schedule = ReadScheduleInput();
    s.Graceful = cbGraceful.Checked();
    s.RunFirst = TrimBlanksAndControls(edtRunFirst.Text());
    // Checked before Apply, like the thresholds.
    s.RunFirstMinutes = ReadThreshold(edtRunFirstMinutes.Text(), MaxRunFirstMinutes)
                            .value_or(DefaultRunFirstMinutes);
    s.RunFirstMustSucceed = cbRunFirstMustSucceed.Checked();
    const std::array<const CheckBox*, ShortcutCount> boxes = {&cbShutdown, &cbRestart, &cbStandby,
                                                              &cbHibernate, &cbLogoff};
    const std::array<const HotKeyField*, ShortcutCount> fields = {
        &hkShutdown, &hkRestart, &hkStandby, &hkHibernate, &hkLogoff};
    // Boxes and fields are listed in the same order, so index i pairs each box with its field in
    // ShortcutOn and ShortcutKey.
    for (std::size_t i = 0; i < ShortcutCount; ++i) {
        s.ShortcutOn[i] = boxes[i]->Checked();
        s.ShortcutKey[i] = fields[i]->Value();
    }
    return s;
}

void TformOption::ShowSettings(const TSettings& s) {
    int place = 0;
    // Every item is compared and the last match wins; when no item carries the action, the first
    // item is chosen.
    for (int i = 0; i < cboJob.Count(); ++i) {
        if (cboJob.ItemCode(i) == s.Action)
            place = i;
    }
    cboJob.SetItemIndex(place);

    // Checking a button runs its click handler, which enables the matching controls.
    const TScheduleInput& in = s.Schedule;
    rbRelative.SetChecked(in.ScheduleType == skRelative);
    rbWeek.SetChecked(in.ScheduleType == skWeekly);
    rbDate.SetChecked(in.ScheduleType == skDate);
    cboMinute.SetText(in.RelativeTime);
    cboFrom.SetItemIndex(in.RelativeAction);
    edtCpuBelow.SetText(DecimalText(in.CpuPercentBelow));
    edtNetBelow.SetText(DecimalText(in.NetKBpsBelow));
    ChooseProgram(in.ProgramPath);
    // Choosing from code runs no change handler.
    UpdateConditionRow();
    dtWeekTime.SetTime(in.WeekTime);
    for (int i = 0; i < lbWeekDays.Count() && i < 7; ++i)
        lbWeekDays.SetChecked(i, in.WeekDays[static_cast<std::size_t>(i)]);
    lbWeekDaysysExit();
    cboDate.SetDate(in.SpecificDate);
    dtDateTime.SetTime(in.SpecificTime);
    cbGraceful.SetChecked(s.Graceful);
    edtRunFirst.SetText(s.RunFirst);
    edtRunFirstMinutes.SetText(DecimalText(s.RunFirstMinutes));
    cbRunFirstMustSucceed.SetChecked(s.RunFirstMustSucceed);

    // Each box that changes runs its click handler, which enables its field; what the schedule
    // holds is no change by the user.
    const std::array<CheckBox*, ShortcutCount> boxes = {&cbShutdown, &cbRestart, &cbStandby,
                                                        &cbHibernate, &cbLogoff};
    // Saved and put back so that checking boxes from code does not mark the shortcuts as changed,
    // which would make btnOKClick register them again.
    const bool changed = FShortcutsChanged;
    for (std::size_t i = 0; i < ShortcutCount; ++i)
        boxes[i]->SetChecked(s.ShortcutOn[i]);
    FShortcutsChanged = changed;
    // Set from code, so no field reports an edit.
    const auto fields = ShortcutFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i]->SetValue(s.ShortcutKey[i]);
}

// The run-first minutes are checked whatever schedule is chosen; the other checks below apply only
// to a relative start.
void TformOption::CheckMinuteText() const {
    if (!ReadThreshold(edtRunFirstMinutes.Text(), MaxRunFirstMinutes))
        throw UserError(L"Wait up to 1 to " + DecimalText(MaxRunFirstMinutes) +
                        L" minutes for the program run first");
    if (!rbRelative.Checked())
        return;
    const int start = cboFrom.ItemIndex();
    // Minute text is parsed here only for the starts from rsNow to rsEveryRestart; the other
    // starts' text goes through ConditionRefusal below.
    if (start >= rsNow && start <= rsEveryRestart && !TryMinutesFromText(cboMinute.Text().c_str()))
        throw UserError(MinutesRefused);
    if (const auto refusal =
            ConditionRefusal({start, cboMinute.Text(), edtCpuBelow.Text(), edtNetBelow.Text()}))
        throw UserError(*refusal);
    // Waiting for a program to close needs a chosen program; ChosenProgramPath gives empty when
    // none is.
    if (start == rsProgramCloses && ChosenProgramPath().empty())
        throw UserError(L"Choose the program to wait for");
}

// The notice Apply returns is dropped here, whereas btnOKClick shows it.
void TformOption::ApplySchedule() {
    static_cast<void>(model_.Apply(ReadSettings()));
}

// Only the schedule part is replaced; the action, shortcuts and run-first values still come from
// the controls.
void TformOption::ApplySchedule(const TScheduleInput& input) {
    TSettings wanted = ReadSettings();
    wanted.Schedule = input;
    static_cast<void>(model_.Apply(wanted));
}

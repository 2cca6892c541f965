// The rules of the options window's controls: which are enabled, the weekday picker, the days
// summary and the filter on the minutes field.
#include "MainForm.h"

#include "ScheduleControlRules.h"

void TformOption::UpdateScheduleControls() {
    const bool relative = rbRelative.Checked();
    cboMinute.SetEnabled(relative);
    cboFrom.SetEnabled(relative);
    // The condition row belongs to the relative start.
    edtCpuBelow.SetEnabled(relative);
    edtNetBelow.SetEnabled(relative);
    cboProgram.SetEnabled(relative);
    const bool week = rbWeek.Checked();
    btnDays.SetEnabled(week);
    edtDays.SetEnabled(week);
    lbWeekDays.SetEnabled(week);
    dtWeekTime.SetEnabled(week);
    const bool date = rbDate.Checked();
    cboDate.SetEnabled(date);
    dtDateTime.SetEnabled(date);
}

void TformOption::UpdateShortcutControls() {
    // A disabled field keeps its combination; it only registers nothing.
    hkShutdown.SetEnabled(cbShutdown.Checked());
    hkRestart.SetEnabled(cbRestart.Checked());
    hkStandby.SetEnabled(cbStandby.Checked());
    hkHibernate.SetEnabled(cbHibernate.Checked());
    hkLogoff.SetEnabled(cbLogoff.Checked());
}

void TformOption::OnScheduleChange() {
    UpdateScheduleControls();
}

void TformOption::OnShortcutSelect() {
    UpdateShortcutControls();
}

void TformOption::cboMinuteKeyPress(wchar_t& Key) {
    if (!MinuteKeyPasses(Key))
        Key = 0;
}

// The weekday picker's open flag is the list's Tag. The flag stays 1 when the list lost the
// focus in another way than "...", so the next press only clears it.
void TformOption::btnDaysClick() {
    if (lbWeekDays.Tag == 0) {
        lbWeekDays.Tag = 1;
        lbWeekDays.SetVisible(true);
        lbWeekDays.SetFocus();
    } else {
        lbWeekDays.Tag = 0;
        lbWeekDays.SetVisible(false);
        edtDays.SetFocus();
    }
}

void TformOption::edtDaysKeyPress(wchar_t& Key) {
    if (Key == L'\r')
        btnDays.Click();
}

void TformOption::lbWeekDaysysExit() {
    lbWeekDays.SetVisible(false);
    UpdateDaysText();
}

void TformOption::lbWeekDaysDblClick() {
    lbWeekDays.Tag = 0;
    lbWeekDaysysExit();
}

void TformOption::lbWeekDaysKeyPress(wchar_t& Key) {
    if (Key == L'\r')
        lbWeekDaysDblClick();
}

void UpdateDaysText() {
    if (!formOption)
        return;
    const CheckListBox& list = formOption->lbWeekDays;
    std::vector<std::pair<std::wstring, bool>> days;
    days.reserve(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
        days.emplace_back(list.Item(i), list.Checked(i));
    formOption->edtDays.SetText(DaysSummary(days));
}

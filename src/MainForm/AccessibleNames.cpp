// The names assistive technology reads for the options window's fields: what a sighted user
// reads beside each one. Buttons and boxes are named by their own captions.
#include "MainForm.h"

void TformOption::NameControls() {
    cboJob.AccessibleName = L"Action";
    cboMinute.AccessibleName = L"Minutes";
    cboFrom.AccessibleName = L"Minutes counted from";
    edtCpuBelow.AccessibleName = L"Processor use below, in percent";
    edtNetBelow.AccessibleName = L"Network traffic below, in KB/s";
    cboProgram.AccessibleName = L"Program to wait for";
    edtDays.AccessibleName = L"Week days";
    btnDays.AccessibleName = L"Choose the week days";
    lbWeekDays.AccessibleName = L"Week days";
    dtWeekTime.AccessibleName = L"Time every week";
    cboDate.AccessibleName = L"Specified date";
    dtDateTime.AccessibleName = L"Time on the specified date";
    hkShutdown.AccessibleName = L"Shutdown shortcut";
    hkRestart.AccessibleName = L"Restart shortcut";
    hkStandby.AccessibleName = L"Standby shortcut";
    hkHibernate.AccessibleName = L"Hibernate shortcut";
    hkLogoff.AccessibleName = L"Log off shortcut";
}

#include "MainForm.h"

#include "ActionRunner.h"
#include "UserError.h"

void TformOption::ExecuteAction(std::uint8_t Code, bool Graceful) {
    // A schedule counted from "Now" is over once any action runs.
    if (rbRelative.Checked() && cboFrom.ItemIndex() == rsNow)
        SetScheduleActive(false);
    if (!RunActionCode(*services_.Power, Code, Graceful || cbGraceful.Checked()))
        throw UserError(L"Action could not be completed due to an error.");
}

void TformOption::MenuActionsClick(MenuItem& Sender) {
    ExecuteAction(static_cast<std::uint8_t>(Sender.Tag & 0xFF));
}

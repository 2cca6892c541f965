// The once-a-second tick of an armed schedule and the countdown warning it opens.
#include "MainForm.h"

#include "DateTimeDisplay.h"
#include "WarningForm.h"

#include <shellapi.h>

namespace {

// Clears a flag however the scope ends.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    ~FlagScope() { flag_ = false; }

private:
    bool& flag_;
};

} // namespace

void TformOption::TimerTimer() {
    // Once the warning has opened for this arming, ticks have nothing left to do.
    if (warningShown_ || warningOpen_)
        return;
    const TDateTime now = services_.Clock->Now();
    if (WholeSecond(now) < FTriggerTime)
        return;
    // The first tick at or after the trigger second decides, also when ticks were missed.
    warningShown_ = true;
    if (now >= FActionTime) {
        // Slept through, or the clock jumped: never act late, and never stay armed silently.
        SetScheduleActive(false);
        ShowBalloon(L"Warning",
                    L"The scheduled action was missed: it was due on " +
                        DisplayDateTime(FActionTime, services_.Regional) + L".",
                    NIIF_WARNING);
        return;
    }
    const std::wstring actionName = cboJob.ItemCaption(FAction);
    int result = 0;
    {
        FlagScope open(warningOpen_);
        result = services_.ShowWarning ? services_.ShowWarning(Handle(), actionName)
                                       : ShowWarningDialog(Handle(), actionName);
    }
    // Re-arming through the menu while the dialog was open does not make it due again.
    warningShown_ = true;
    if (result == mrCancel || result == mrAbort)
        SetScheduleActive(false);
    else
        ExecuteAction(static_cast<std::uint8_t>(cboJob.ItemImage(FAction)));
}

/*
 * Builds the user's sentence when the plan's setting blocks waking: Disabled reads "disabled",
 * ImportantOnly the important-timers wording, and Enabled or Unknown gives an empty string.
 */
#include "WakeApi.h"

std::wstring WakeTimersOffMessage(const WakeTimerSetting& setting) {
    if (setting.Wakes())
        return {};
    const std::wstring how = setting.Allowed == WakeTimers::Disabled
                                 ? L"disabled"
                                 : L"set to important wake timers only";
    return L"A sleeping computer will not be woken for the action: \"Allow wake timers\" is " +
           how + L" in the power plan when " +
           (setting.OnBattery ? L"on battery." : L"plugged in.");
}

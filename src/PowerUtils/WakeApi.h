#pragma once
// Keeping the computer up for an armed schedule: a wake timer that brings a sleeping computer
// back before the warning, and a power request that keeps it from sleeping under the countdown
// or a wait. Tests record the calls instead.
#include "DateTime.h"
#include "PowerResult.h"

#include <string>

// Windows' "Allow wake timers" of the active power plan.
enum class WakeTimers { Enabled, Disabled, ImportantOnly, Unknown };

struct WakeTimerSetting {
    // The power source the setting was read for: battery (DC) or mains (AC).
    bool OnBattery = false;
    WakeTimers Allowed = WakeTimers::Unknown;
    // False when the setting keeps a program's timer from waking the computer ("important wake
    // timers only" wakes for Windows' own timers alone). Unknown counts as waking.
    [[nodiscard]] bool Wakes() const {
        return Allowed == WakeTimers::Enabled || Allowed == WakeTimers::Unknown;
    }
};

// One sentence for the user when a sleeping computer will not be woken; empty when it will.
[[nodiscard]] std::wstring WakeTimersOffMessage(const WakeTimerSetting& setting);

class IWakeApi {
public:
    virtual ~IWakeApi() = default;
    // Wakes the computer at the universal time, in place of any earlier one. Also refused when
    // Windows takes the timer but cannot resume the computer with it.
    virtual PowerResult SetWakeTimer(TDateTime utc) = 0;
    virtual void CancelWakeTimer() = 0;
    // Keeps the computer running for the reason last given, or lets it sleep again.
    virtual void KeepAwake(bool awake) = 0;
    // What `powercfg /requests` shows while the computer is kept running; takes effect at once.
    virtual void SetAwakeReason(const std::wstring& reason) = 0;
    // Asserts the keeping awake anew (after a resume); nothing when not keeping awake.
    virtual void RenewKeepAwake() = 0;
    // "Allow wake timers" for the power source the computer runs on now.
    [[nodiscard]] virtual WakeTimerSetting ReadWakeTimerSetting() = 0;
};

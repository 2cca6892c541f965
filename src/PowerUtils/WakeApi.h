#pragma once
// Keeping the computer up for an armed schedule: a wake timer that brings a sleeping computer
// back for the warning, and the execution state that keeps it from sleeping under the countdown.
// Tests record the calls instead.
#include "DateTime.h"

class IWakeApi {
public:
    virtual ~IWakeApi() = default;
    // Wakes the computer at the universal time, in place of any earlier one. False if refused.
    virtual bool SetWakeTimer(TDateTime utc) = 0;
    virtual void CancelWakeTimer() = 0;
    // Keeps the computer running (ES_SYSTEM_REQUIRED | ES_CONTINUOUS), or lets it sleep again.
    virtual void KeepAwake(bool awake) = 0;
};

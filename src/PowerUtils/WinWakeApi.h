#pragma once
// The wake timer and execution state, for real: a waitable timer with resume, and
// SetThreadExecutionState. Windows' own "Allow wake timers" setting still decides.
#include "Handles.h"
#include "WakeApi.h"

class WinWakeApi final : public IWakeApi {
public:
    bool SetWakeTimer(TDateTime utc) override;
    void CancelWakeTimer() override;
    void KeepAwake(bool awake) override;

private:
    UniqueKernelHandle timer_;
};

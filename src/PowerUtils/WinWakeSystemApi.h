#pragma once
// The wake calls made for real. The entries newer than the oldest supported Windows, or kept in
// the power library, are looked up in System32's copies at first use.
#include "Handles.h"
#include "WakeSystemApi.h"

class WinWakeSystemApi final : public IWakeSystemApi {
public:
    HANDLE CreateWaitableTimerW() override;
    BOOL SetWaitableTimerEx(HANDLE timer, const LARGE_INTEGER* dueTime,
                            REASON_CONTEXT* wakeContext) override;
    BOOL SetWaitableTimer(HANDLE timer, const LARGE_INTEGER* dueTime, BOOL resume) override;
    BOOL CancelWaitableTimer(HANDLE timer) override;
    HANDLE PowerCreateRequest(REASON_CONTEXT* context) override;
    BOOL PowerSetRequest(HANDLE request, POWER_REQUEST_TYPE type) override;
    EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags) override;
    BOOL CloseHandle(HANDLE handle) override;
    DWORD GetLastError() override;
    void SetLastError(DWORD error) override;
    BOOL GetSystemPowerStatus(SYSTEM_POWER_STATUS* status) override;
    DWORD ReadAllowWakeTimers(bool battery, DWORD* value) override;
    bool ModernStandby() override;

private:
    // The address of a kernel entry, or null where this Windows lacks it.
    FARPROC KernelEntry(const char* name);
    UniqueModule kernel_;
    bool kernelLoaded_ = false;
};

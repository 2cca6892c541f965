#pragma once
// Every system call behind the wake timer, the power request and the wake-timer setting, one
// virtual each, so that tests can record them. The names and parameters are the Windows API's;
// an entry the system lacks fails with ERROR_PROC_NOT_FOUND.
#include <windows.h>

class IWakeSystemApi {
public:
    virtual ~IWakeSystemApi() = default;

    // An unnamed manual-reset timer.
    [[nodiscard]] virtual HANDLE CreateWaitableTimerW() = 0;
    // A timer with a wake context wakes the computer.
    [[nodiscard]] virtual BOOL SetWaitableTimerEx(HANDLE timer, const LARGE_INTEGER* dueTime,
                                                  REASON_CONTEXT* wakeContext) = 0;
    [[nodiscard]] virtual BOOL SetWaitableTimer(HANDLE timer, const LARGE_INTEGER* dueTime,
                                                BOOL resume) = 0;
    virtual BOOL CancelWaitableTimer(HANDLE timer) = 0;

    // INVALID_HANDLE_VALUE on failure.
    [[nodiscard]] virtual HANDLE PowerCreateRequest(REASON_CONTEXT* context) = 0;
    [[nodiscard]] virtual BOOL PowerSetRequest(HANDLE request, POWER_REQUEST_TYPE type) = 0;
    virtual EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags) = 0;
    virtual BOOL CloseHandle(HANDLE handle) = 0;

    [[nodiscard]] virtual DWORD GetLastError() = 0;
    virtual void SetLastError(DWORD error) = 0;

    [[nodiscard]] virtual BOOL GetSystemPowerStatus(SYSTEM_POWER_STATUS* status) = 0;
    // "Allow wake timers" of the active plan, for battery or mains: ERROR_SUCCESS and the
    // value (0 off, 1 on, 2 important wake timers only), or the system's error.
    [[nodiscard]] virtual DWORD ReadAllowWakeTimers(bool battery, DWORD* value) = 0;
    // Modern Standby (AoAc), from the power capabilities.
    [[nodiscard]] virtual bool ModernStandby() = 0;
};

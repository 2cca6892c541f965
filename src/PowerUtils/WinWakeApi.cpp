#include "WinWakeApi.h"

#include "SystemTime.h"

bool WinWakeApi::SetWakeTimer(TDateTime utc) {
    if (!timer_)
        timer_.reset(CreateWaitableTimerW(nullptr, TRUE, nullptr));
    if (!timer_)
        return false;
    const SYSTEMTIME st = ToSystemTime(utc);
    FILETIME ft;
    if (!SystemTimeToFileTime(&st, &ft))
        return false;
    // A positive due time is an absolute universal time.
    LARGE_INTEGER due;
    due.LowPart = ft.dwLowDateTime;
    due.HighPart = static_cast<LONG>(ft.dwHighDateTime);
    return SetWaitableTimer(timer_.get(), &due, 0, nullptr, nullptr, TRUE) != FALSE;
}

void WinWakeApi::CancelWakeTimer() {
    if (timer_)
        CancelWaitableTimer(timer_.get());
}

void WinWakeApi::KeepAwake(bool awake) {
    SetThreadExecutionState(awake ? ES_CONTINUOUS | ES_SYSTEM_REQUIRED : ES_CONTINUOUS);
}

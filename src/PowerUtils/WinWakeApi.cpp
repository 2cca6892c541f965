/*
 * Drives one reusable waitable timer and one power request over IWakeSystemApi. Every
 * keeping-awake path goes through Hold, which sets a fresh request before dropping the old one and
 * falls back to the thread execution state when requests fail. Release and the destructor undo
 * whichever of the two is held.
 */
#include "WinWakeApi.h"

#include "Branding.h"
#include "DueTime.h"
#include "WinWakeSystemApi.h"

namespace {

constexpr wchar_t TimerRefused[] = L"Windows refused to wake the computer with a timer";

// Days from 1 January 1601, where FILETIME counts from, to 30 December 1899.
constexpr std::int64_t FileTimeEpochDays = 109205;

// A context with a simple string; the text must stay alive for the call.
REASON_CONTEXT SimpleReason(std::wstring& text) {
    REASON_CONTEXT context{};
    context.Version = POWER_REQUEST_CONTEXT_VERSION;
    context.Flags = POWER_REQUEST_CONTEXT_SIMPLE_STRING;
    context.Reason.SimpleReasonString = text.data();
    return context;
}

// Timers fail with null and power requests with INVALID_HANDLE_VALUE, so both count as failure.
bool Valid(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

IWakeSystemApi& RealSystem() {
    static WinWakeSystemApi system;
    return system;
}

} // namespace

WinWakeApi::WinWakeApi() : WinWakeApi(RealSystem()) {}

WinWakeApi::WinWakeApi(IWakeSystemApi& system)
    : system_(system),
      reason_(std::wstring(Branding::ProductName) + L": keeping the computer on for a schedule") {}

// A destructor must not throw, so errors are swallowed; the timer handle is closed without being
// cancelled first.
WinWakeApi::~WinWakeApi() {
    try {
        Release();
        if (timer_ != nullptr)
            system_.CloseHandle(timer_);
    } catch (...) {
    }
}

PowerResult WinWakeApi::SetWakeTimer(TDateTime utc) {
    LARGE_INTEGER due{};
    // Moves ToMs's milliseconds to FILETIME's 1601 start and scales them to 100 ns units: a ToMs
    // of 0 gives 109205 × 86400000 × 10000. Positive due times are absolute.
    due.QuadPart = (ToMs(utc) + FileTimeEpochDays * 86400000) * 10000;
    // A due time of 0 or less would count from now.
    if (due.QuadPart <= 0)
        return PowerResult::Refusal(TimerRefused, ERROR_INVALID_PARAMETER);
    // Created once; later calls re-arm it, so a new time replaces the earlier one.
    if (timer_ == nullptr) {
        const HANDLE timer = system_.CreateWaitableTimerW();
        if (!Valid(timer))
            return PowerResult::Refusal(TimerRefused, system_.GetLastError());
        timer_ = timer;
    }
    std::wstring text = std::wstring(Branding::ProductName) + L": waking for a scheduled action";
    REASON_CONTEXT context = SimpleReason(text);
    // Cleared first so that the error read below belongs to this call: even after a success it can
    // hold ERROR_NOT_SUPPORTED.
    system_.SetLastError(ERROR_SUCCESS);
    BOOL set = system_.SetWaitableTimerEx(timer_, &due, &context);
    // Only a missing SetWaitableTimerEx falls back, to the plain call with resume set; any other
    // failure is a refusal.
    if (!set && system_.GetLastError() == ERROR_PROC_NOT_FOUND) {
        system_.SetLastError(ERROR_SUCCESS);
        set = system_.SetWaitableTimer(timer_, &due, TRUE);
    }
    const DWORD error = system_.GetLastError();
    if (!set)
        return PowerResult::Refusal(TimerRefused, error);
    // The timer runs but cannot resume the computer.
    if (error == ERROR_NOT_SUPPORTED)
        return PowerResult::Refusal(TimerRefused, error,
                                    L"This computer cannot be woken from sleep by a timer.");
    return PowerResult::Success();
}

void WinWakeApi::CancelWakeTimer() {
    if (timer_ != nullptr)
        system_.CancelWaitableTimer(timer_);
}

// Acts only on a change, so a second KeepAwake(true) does not renew the request; RenewKeepAwake
// does that.
void WinWakeApi::KeepAwake(bool awake) {
    if (awake && !awake_)
        Hold();
    else if (!awake && awake_)
        Release();
    awake_ = awake;
}

void WinWakeApi::SetAwakeReason(const std::wstring& reason) {
    // An unchanged reason makes no new request; a changed one replaces the held request at once.
    if (reason == reason_)
        return;
    reason_ = reason;
    if (awake_)
        Hold();
}

void WinWakeApi::RenewKeepAwake() {
    if (awake_)
        Hold();
}

WakeTimerSetting WinWakeApi::ReadWakeTimerSetting() {
    WakeTimerSetting setting;
    SYSTEM_POWER_STATUS status{};
    // An unknown line status (255) counts as mains.
    setting.OnBattery = system_.GetSystemPowerStatus(&status) && status.ACLineStatus == 0;
    DWORD value = 0;
    // On a failed read Allowed stays Unknown, which Wakes counts as waking; so does any value
    // other than 0, 1 or 2.
    if (system_.ReadAllowWakeTimers(setting.OnBattery, &value) != ERROR_SUCCESS)
        return setting;
    switch (value) {
    case 0:
        setting.Allowed = WakeTimers::Disabled;
        break;
    case 1:
        setting.Allowed = WakeTimers::Enabled;
        break;
    case 2:
        setting.Allowed = WakeTimers::ImportantOnly;
        break;
    default:
        break;
    }
    return setting;
}

void WinWakeApi::Hold() {
    // Copied so that the context points at a buffer alive for the whole call.
    std::wstring text = reason_;
    REASON_CONTEXT context = SimpleReason(text);
    const HANDLE request = system_.PowerCreateRequest(&context);
    if (Valid(request)) {
        if (system_.PowerSetRequest(request, PowerRequestSystemRequired)) {
            // Modern Standby also throttles what runs; this keeps the countdown going.
            if (ModernStandby())
                (void)system_.PowerSetRequest(request, PowerRequestExecutionRequired);
            // The old request is dropped only after the new one holds, leaving no moment in which
            // the computer could sleep.
            DropRequest();
            request_ = request;
            if (executionState_) {
                system_.SetThreadExecutionState(ES_CONTINUOUS);
                executionState_ = false;
            }
            return;
        }
        system_.CloseHandle(request);
    }
    // No power requests here: the execution state does the same without a reason.
    system_.SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
    executionState_ = true;
    // The old request is dropped after the execution state is set, again without a gap.
    DropRequest();
}

void WinWakeApi::Release() {
    DropRequest();
    if (executionState_) {
        system_.SetThreadExecutionState(ES_CONTINUOUS);
        executionState_ = false;
    }
}

void WinWakeApi::DropRequest() {
    // Closing the request ends all it asked for.
    if (request_ != nullptr)
        system_.CloseHandle(request_);
    request_ = nullptr;
}

bool WinWakeApi::ModernStandby() {
    if (!modernStandby_)
        modernStandby_ = system_.ModernStandby();
    return *modernStandby_;
}

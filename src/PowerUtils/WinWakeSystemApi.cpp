/*
 * Makes IWakeSystemApi's calls on the real system. The kernel32 entries that a system may lack are
 * found at run time and, when absent, fail with ERROR_PROC_NOT_FOUND as the last error, which is
 * what WinWakeApi checks before falling back. The wake-timer setting is read through POWRPROF
 * loaded for each reading, and Modern Standby through ReadPowerStates.
 */
#include "WinWakeSystemApi.h"

#include "DllEntry.h"
#include "PowerUtils.h"
#include "WinPowerApi.h"

#include <powrprof.h>
#include <type_traits>

namespace {

// The sleep settings and, in them, "Allow wake timers".
constexpr GUID SleepSubgroup = {
    0x238c9fa8, 0x0aad, 0x41ed, {0x83, 0xf4, 0x97, 0xbe, 0x24, 0x2c, 0x8f, 0x20}};
constexpr GUID AllowWakeTimers = {
    0xbd3b718a, 0x0680, 0x4d9d, {0x8a, 0xb2, 0xe1, 0xd2, 0xb4, 0xac, 0x80, 0x6d}};

// The active plan's GUID from PowerGetActiveScheme, freed on every way out.
class ActiveScheme {
public:
    // PowerGetActiveScheme allocates the GUID and the caller frees it with LocalFree, so every
    // return from ReadAllowWakeTimers releases it.
    ~ActiveScheme() { LocalFree(guid_); }
    GUID** Receive() { return &guid_; }
    [[nodiscard]] const GUID* Get() const { return guid_; }

private:
    GUID* guid_ = nullptr;
};

} // namespace

FARPROC WinWakeSystemApi::KernelEntry(const char* name) {
    // The flag is set before loading, so a failed load is not retried and every later lookup
    // yields null.
    if (!kernelLoaded_) {
        kernelLoaded_ = true;
        kernel_.reset(LoadLibraryExW(L"kernel32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    }
    return kernel_ ? ::GetProcAddress(kernel_.get(), name) : nullptr;
}

HANDLE WinWakeSystemApi::CreateWaitableTimerW() {
    return ::CreateWaitableTimerW(nullptr, TRUE, nullptr);
}

BOOL WinWakeSystemApi::SetWaitableTimerEx(HANDLE timer, const LARGE_INTEGER* dueTime,
                                          REASON_CONTEXT* wakeContext) {
    const auto function =
        EntryAs<decltype(&::SetWaitableTimerEx)>(KernelEntry("SetWaitableTimerEx"));
    if (function == nullptr) {
        ::SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    // A one-shot timer: period 0, no completion routine, the wake context and no tolerable delay.
    return function(timer, dueTime, 0, nullptr, nullptr, wakeContext, 0);
}

BOOL WinWakeSystemApi::SetWaitableTimer(HANDLE timer, const LARGE_INTEGER* dueTime, BOOL resume) {
    return ::SetWaitableTimer(timer, dueTime, 0, nullptr, nullptr, resume);
}

BOOL WinWakeSystemApi::CancelWaitableTimer(HANDLE timer) {
    return ::CancelWaitableTimer(timer);
}

HANDLE WinWakeSystemApi::PowerCreateRequest(REASON_CONTEXT* context) {
    const auto function =
        EntryAs<decltype(&::PowerCreateRequest)>(KernelEntry("PowerCreateRequest"));
    if (function == nullptr) {
        ::SetLastError(ERROR_PROC_NOT_FOUND);
        // Fails with the value the real call returns on failure, as IWakeSystemApi states.
        return INVALID_HANDLE_VALUE;
    }
    return function(context);
}

BOOL WinWakeSystemApi::PowerSetRequest(HANDLE request, POWER_REQUEST_TYPE type) {
    const auto function = EntryAs<decltype(&::PowerSetRequest)>(KernelEntry("PowerSetRequest"));
    if (function == nullptr) {
        ::SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    return function(request, type);
}

EXECUTION_STATE WinWakeSystemApi::SetThreadExecutionState(EXECUTION_STATE flags) {
    return ::SetThreadExecutionState(flags);
}

BOOL WinWakeSystemApi::CloseHandle(HANDLE handle) {
    return ::CloseHandle(handle);
}

DWORD WinWakeSystemApi::GetLastError() {
    return ::GetLastError();
}

void WinWakeSystemApi::SetLastError(DWORD error) {
    ::SetLastError(error);
}

BOOL WinWakeSystemApi::GetSystemPowerStatus(SYSTEM_POWER_STATUS* status) {
    return ::GetSystemPowerStatus(status);
}

DWORD WinWakeSystemApi::ReadAllowWakeTimers(bool battery, DWORD* value) {
    // Loaded for this reading only, like every other use of the power library.
    const UniqueModule library(
        LoadLibraryExW(L"POWRPROF.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!library)
        return ::GetLastError();
    const auto getActiveScheme = EntryAs<decltype(&::PowerGetActiveScheme)>(
        ::GetProcAddress(library.get(), "PowerGetActiveScheme"));
    const auto readIndex = EntryAs<decltype(&::PowerReadACValueIndex)>(::GetProcAddress(
        library.get(), battery ? "PowerReadDCValueIndex" : "PowerReadACValueIndex"));
    // Both readers share one prototype, so the DC reader can be held as the AC type.
    static_assert(
        std::is_same_v<decltype(&::PowerReadACValueIndex), decltype(&::PowerReadDCValueIndex)>);
    if (getActiveScheme == nullptr || readIndex == nullptr)
        return ERROR_PROC_NOT_FOUND;
    ActiveScheme scheme;
    if (const DWORD error = getActiveScheme(nullptr, scheme.Receive()); error != ERROR_SUCCESS)
        return error;
    // A success without a GUID is reported as ERROR_NOT_FOUND rather than read with a null scheme.
    if (scheme.Get() == nullptr)
        return ERROR_NOT_FOUND;
    // The result is the reader's own status, ERROR_SUCCESS when the value was read.
    return readIndex(nullptr, scheme.Get(), &SleepSubgroup, &AllowWakeTimers, value);
}

bool WinWakeSystemApi::ModernStandby() {
    // Asks the power library anew on each call; WinWakeApi caches the answer.
    return ReadPowerStates(DefaultPowerApi()).ModernStandby;
}

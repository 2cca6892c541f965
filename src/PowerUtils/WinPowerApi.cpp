#include "WinPowerApi.h"

#include "DllEntry.h"

#include <powrprof.h>
#include <type_traits>

namespace {

// SetSuspendState is declared with BOOLEAN parameters, and each of them still travels in a
// 32-bit slot of its own (a register on x64, a 4-byte stack slot on x86) of which the entry
// reads the low byte. Declaring the slots as DWORD passes the full 32-bit values unchanged
// while keeping the call the same.
using SetSuspendStateFn = BOOLEAN(WINAPI*)(DWORD, DWORD, DWORD);
static_assert(
    std::is_same_v<decltype(&::SetSuspendState), BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN)>,
    "SetSuspendState's prototype is not the one the slots above were written for");

} // namespace

HMODULE WinPowerApi::LoadLibraryExW(const wchar_t* fileName, HANDLE file, DWORD flags) {
    return ::LoadLibraryExW(fileName, file, flags);
}

FARPROC WinPowerApi::GetProcAddress(HMODULE module, const char* procName) {
    return ::GetProcAddress(module, procName);
}

BOOL WinPowerApi::FreeLibrary(HMODULE module) {
    return ::FreeLibrary(module);
}

BOOLEAN WinPowerApi::CallIsPwrHibernateAllowed(FARPROC entry) {
    const auto function = EntryAs<decltype(&::IsPwrHibernateAllowed)>(entry);
    return function != nullptr ? function() : FALSE;
}

BOOLEAN WinPowerApi::CallIsPwrSuspendAllowed(FARPROC entry) {
    const auto function = EntryAs<decltype(&::IsPwrSuspendAllowed)>(entry);
    return function != nullptr ? function() : FALSE;
}

BOOLEAN WinPowerApi::CallSetSuspendState(FARPROC entry, DWORD hibernate, DWORD forceCritical,
                                         DWORD disableWakeEvent) {
    const auto function = EntryAs<SetSuspendStateFn>(entry);
    return function != nullptr ? function(hibernate, forceCritical, disableWakeEvent) : FALSE;
}

HANDLE WinPowerApi::GetCurrentProcess() {
    return ::GetCurrentProcess();
}

BOOL WinPowerApi::OpenProcessToken(HANDLE process, DWORD desiredAccess, HANDLE* token) {
    return ::OpenProcessToken(process, desiredAccess, token);
}

BOOL WinPowerApi::LookupPrivilegeValueW(const wchar_t* systemName, const wchar_t* name,
                                        LUID* luid) {
    return ::LookupPrivilegeValueW(systemName, name, luid);
}

BOOL WinPowerApi::AdjustTokenPrivileges(HANDLE token, BOOL disableAllPrivileges,
                                        TOKEN_PRIVILEGES* newState, DWORD bufferLength,
                                        TOKEN_PRIVILEGES* previousState, DWORD* returnLength) {
    return ::AdjustTokenPrivileges(token, disableAllPrivileges, newState, bufferLength,
                                   previousState, returnLength);
}

BOOL WinPowerApi::CloseHandle(HANDLE handle) {
    return ::CloseHandle(handle);
}

BOOL WinPowerApi::ExitWindowsEx(UINT flags, DWORD reason) {
    return ::ExitWindowsEx(flags, reason);
}

IPowerApi& DefaultPowerApi() {
    static WinPowerApi api;
    return api;
}

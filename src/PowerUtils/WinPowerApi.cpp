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

// A hidden window of ours whose default procedure takes the request, so nothing is broadcast
// to other windows (a hung one would hold a broadcast forever).
constexpr wchar_t DisplayOffClass[] = L"PowerUtils.DisplayOff";
constexpr LPARAM MonitorOff = 2;

bool RegisterDisplayOffClass() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = DisplayOffClass;
        return RegisterClassExW(&windowClass) != 0 ||
               ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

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

BOOLEAN WinPowerApi::CallGetPwrCapabilities(FARPROC entry,
                                            SYSTEM_POWER_CAPABILITIES* capabilities) {
    const auto function = EntryAs<decltype(&::GetPwrCapabilities)>(entry);
    return function != nullptr ? function(capabilities) : FALSE;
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

DWORD WinPowerApi::GetLastError() {
    return ::GetLastError();
}

void WinPowerApi::SetLastError(DWORD error) {
    ::SetLastError(error);
}

BOOL WinPowerApi::TurnOffDisplay() {
    if (!RegisterDisplayOffClass())
        return FALSE;
    const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, DisplayOffClass, L"", WS_POPUP, 0, 0, 0,
                                        0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr)
        return FALSE;
    DefWindowProcW(window, WM_SYSCOMMAND, SC_MONITORPOWER, MonitorOff);
    DestroyWindow(window);
    return TRUE;
}

BOOL WinPowerApi::LockWorkStation() {
    return ::LockWorkStation();
}

IPowerApi& DefaultPowerApi() {
    static WinPowerApi api;
    return api;
}

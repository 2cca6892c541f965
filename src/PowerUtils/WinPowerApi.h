/*
 * Forwards each IPowerApi call to its Windows function; the power-library entries arrive as
 * addresses found through GetProcAddress.
 */
#pragma once
// The power functions' system calls, made for real.
#include "PowerApi.h"

class WinPowerApi final : public IPowerApi {
public:
    HMODULE LoadLibraryExW(const wchar_t* fileName, HANDLE file, DWORD flags) override;
    FARPROC GetProcAddress(HMODULE module, const char* procName) override;
    BOOL FreeLibrary(HMODULE module) override;

    // Each Call method casts the entry to the library's prototype and returns FALSE when the entry
    // is null.
    BOOLEAN CallIsPwrHibernateAllowed(FARPROC entry) override;
    BOOLEAN CallIsPwrSuspendAllowed(FARPROC entry) override;
    // The flags pass as full DWORDs in the call's 32-bit slots.
    BOOLEAN CallSetSuspendState(FARPROC entry, DWORD hibernate, DWORD forceCritical,
                                DWORD disableWakeEvent) override;
    BOOLEAN CallGetPwrCapabilities(FARPROC entry, SYSTEM_POWER_CAPABILITIES* capabilities) override;

    HANDLE GetCurrentProcess() override;
    BOOL OpenProcessToken(HANDLE process, DWORD desiredAccess, HANDLE* token) override;
    BOOL LookupPrivilegeValueW(const wchar_t* systemName, const wchar_t* name, LUID* luid) override;
    BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAllPrivileges, TOKEN_PRIVILEGES* newState,
                               DWORD bufferLength, TOKEN_PRIVILEGES* previousState,
                               DWORD* returnLength) override;
    BOOL CloseHandle(HANDLE handle) override;

    BOOL ExitWindowsEx(UINT flags, DWORD reason) override;

    DWORD GetLastError() override;
    void SetLastError(DWORD error) override;

    // Sends the monitor-off command to a hidden window of a class registered once per process,
    // then destroys it; FALSE only when registration or creation fails.
    BOOL TurnOffDisplay() override;
    BOOL LockWorkStation() override;
};

// The real system, shared by the whole process; it holds no state.
[[nodiscard]] IPowerApi& DefaultPowerApi();

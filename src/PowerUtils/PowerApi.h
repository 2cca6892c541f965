#pragma once
// Every system call the power functions make, one virtual each, so that tests can record them
// instead of acting on the machine. The names and parameters are those of the Windows API.
#include <windows.h>

class IPowerApi {
public:
    virtual ~IPowerApi() = default;

    [[nodiscard]] virtual HMODULE LoadLibraryExW(const wchar_t* fileName, HANDLE file,
                                                 DWORD flags) = 0;
    [[nodiscard]] virtual FARPROC GetProcAddress(HMODULE module, const char* procName) = 0;
    virtual BOOL FreeLibrary(HMODULE module) = 0;

    // The power library's entries, called through the address GetProcAddress gave.
    [[nodiscard]] virtual BOOLEAN CallIsPwrHibernateAllowed(FARPROC entry) = 0;
    [[nodiscard]] virtual BOOLEAN CallIsPwrSuspendAllowed(FARPROC entry) = 0;
    // Each argument is a full 32-bit value: 0 for false, 0xFFFFFFFF for true.
    [[nodiscard]] virtual BOOLEAN CallSetSuspendState(FARPROC entry, DWORD hibernate,
                                                      DWORD forceCritical,
                                                      DWORD disableWakeEvent) = 0;
    // GetPwrCapabilities: the sleep states, Modern Standby (AoAc) and the hibernation file type.
    [[nodiscard]] virtual BOOLEAN
    CallGetPwrCapabilities(FARPROC entry, SYSTEM_POWER_CAPABILITIES* capabilities) = 0;

    [[nodiscard]] virtual HANDLE GetCurrentProcess() = 0;
    [[nodiscard]] virtual BOOL OpenProcessToken(HANDLE process, DWORD desiredAccess,
                                                HANDLE* token) = 0;
    [[nodiscard]] virtual BOOL LookupPrivilegeValueW(const wchar_t* systemName, const wchar_t* name,
                                                     LUID* luid) = 0;
    [[nodiscard]] virtual BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAllPrivileges,
                                                     TOKEN_PRIVILEGES* newState, DWORD bufferLength,
                                                     TOKEN_PRIVILEGES* previousState,
                                                     DWORD* returnLength) = 0;
    virtual BOOL CloseHandle(HANDLE handle) = 0;

    [[nodiscard]] virtual BOOL ExitWindowsEx(UINT flags, DWORD reason) = 0;

    // The calling thread's last-error code, as the calls above leave it.
    [[nodiscard]] virtual DWORD GetLastError() = 0;
    virtual void SetLastError(DWORD error) = 0;

    // Turns the display off as the power button does; on Modern Standby that enters standby.
    // False when no window could be made to ask.
    [[nodiscard]] virtual BOOL TurnOffDisplay() = 0;
    [[nodiscard]] virtual BOOL LockWorkStation() = 0;
};

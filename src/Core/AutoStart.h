#pragma once
#include "Schedule.h"

#include <string>

// The store behind the autostart entries: a registry accessor of the current user.
class IAutoStartStore {
public:
    virtual ~IAutoStartStore() = default;
    // Opens the key below the current user's root, creating it when missing.
    [[nodiscard]] virtual bool OpenKey(const std::wstring& path) = 0;
    // Throws on failure.
    virtual void WriteString(const std::wstring& name, const std::wstring& value) = 0;
    // Failures are ignored by the caller.
    virtual bool DeleteValue(const std::wstring& name) = 0;
    virtual void CloseKey() = 0;
};

inline constexpr wchar_t RunKey[] = L"Software\\Microsoft\\Windows\\Currentversion\\Run";
inline constexpr wchar_t RunOnceKey[] = L"Software\\Microsoft\\Windows\\Currentversion\\RunOnce";
inline constexpr wchar_t AutoStartValueName[] = L"Zelvora";

// The command line that starts the program hidden at logon.
[[nodiscard]] std::wstring AutoStartCommand(const std::wstring& programPath);

// Writes or removes the entries for the mode and updates restartPending. Any failure becomes
// UserError("Error in writting schedule in Registry") and leaves restartPending as it was.
void UpdateAutoStartEntries(IAutoStartStore& store, const std::wstring& programPath,
                            AutoStartMode mode, bool& restartPending);

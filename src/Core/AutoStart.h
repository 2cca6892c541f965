#pragma once
#include "Schedule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A value as the registry holds it: whether it is of the binary type, and its bytes.
struct TRegistryBytes {
    bool Binary = false;
    std::vector<std::uint8_t> Data;
};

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
    // A value under the current user's root, read without creating or changing anything;
    // nothing when the key or the value is missing. Independent of the key OpenKey opened.
    [[nodiscard]] virtual std::optional<TRegistryBytes> ReadBytes(const std::wstring& path,
                                                                  const std::wstring& name) = 0;
};

inline constexpr wchar_t RunKey[] = L"Software\\Microsoft\\Windows\\Currentversion\\Run";
inline constexpr wchar_t RunOnceKey[] = L"Software\\Microsoft\\Windows\\Currentversion\\RunOnce";
inline constexpr wchar_t AutoStartValueName[] = L"Zelvora";
// Where Settings > Apps > Startup and Task Manager keep whether a Run value may start; Windows
// skips a turned-off one without a word.
inline constexpr wchar_t StartupApprovedRunKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// The command line that starts the program hidden at logon.
[[nodiscard]] std::wstring AutoStartCommand(const std::wstring& programPath);

// Writes or removes the entries for the mode and updates restartPending. Any failure becomes
// UserError("Error in writting schedule in Registry") and leaves restartPending as it was.
void UpdateAutoStartEntries(IAutoStartStore& store, const std::wstring& programPath,
                            AutoStartMode mode, bool& restartPending);

// Whether the user turned our Run value off in Startup apps: the first byte of the binary value
// odd. A missing key or value, or one that is not a readable binary value, counts as on: the
// program warns only when it knows. Only read: turning it back on is the user's call.
[[nodiscard]] bool AutoStartTurnedOff(IAutoStartStore& store);

// Whether a schedule that relies on the Run value (every restart) will not start after a
// restart because Startup apps has it off; RunOnce entries are not listed there.
[[nodiscard]] bool AutoStartBlocked(IAutoStartStore& store, AutoStartMode mode);

// The message for the user when AutoStartBlocked holds.
[[nodiscard]] std::wstring StartupAppsOffText();

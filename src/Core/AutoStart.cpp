/*
 * Keeps the current user's autostart entries in step with a schedule's mode through an
 * IAutoStartStore. The quoted program path plus /AUTO is written under either the Run or the
 * RunOnce key, and the value under the other key is removed, so at most one of them starts the
 * program. The Startup apps approval value is only read, to tell when a Run entry would be
 * skipped.
 */
#include "AutoStart.h"

#include "UserError.h"

// The path is quoted so that one with spaces stays a single argument; /AUTO is the switch
// IsAutoStart looks for.
std::wstring AutoStartCommand(const std::wstring& programPath) {
    return L"\"" + programPath + L"\" /AUTO";
}

namespace {

void WriteEntry(IAutoStartStore& store, const wchar_t* key, const std::wstring& data) {
    if (!store.OpenKey(key))
        throw UserError(L"key");
    store.WriteString(AutoStartValueName, data);
    store.CloseKey();
}

// A missing key means there is nothing to remove, so it is no error, and a failed delete is
// ignored.
void RemoveEntry(IAutoStartStore& store, const wchar_t* key) {
    if (store.OpenKey(key)) {
        (void)store.DeleteValue(AutoStartValueName);
        store.CloseKey();
    }
}

} // namespace

void UpdateAutoStartEntries(IAutoStartStore& store, const std::wstring& programPath,
                            AutoStartMode mode, bool& restartPending) {
    try {
        const std::wstring data = AutoStartCommand(programPath);
        switch (mode) {
        case AutoStartMode::Clear:
            RemoveEntry(store, RunKey);
            RemoveEntry(store, RunOnceKey);
            restartPending = false;
            break;
        case AutoStartMode::Once:
            WriteEntry(store, RunOnceKey, data);
            RemoveEntry(store, RunKey);
            restartPending = true;
            break;
        case AutoStartMode::Every:
            WriteEntry(store, RunKey, data);
            RemoveEntry(store, RunOnceKey);
            restartPending = true;
            break;
        }
        store.CloseKey();
    } catch (...) {
        // Closes any key that a throwing WriteString left open before the error is raised.
        store.CloseKey();
        throw UserError(L"Error in writting schedule in Registry");
    }
}

bool AutoStartTurnedOff(IAutoStartStore& store) {
    try {
        const auto value = store.ReadBytes(StartupApprovedRunKey, AutoStartValueName);
        // Example: bytes 03 00 … read as turned off, while 02 00 … read as on.
        return value && value->Binary && !value->Data.empty() && (value->Data.front() & 1) != 0;
    } catch (...) {
        return false;
    }
}

bool AutoStartBlocked(IAutoStartStore& store, AutoStartMode mode) {
    return mode == AutoStartMode::Every && AutoStartTurnedOff(store);
}

std::wstring StartupAppsOffText() {
    return L"Zelvora is turned off in Startup apps, so this schedule will not survive a restart "
           L"until you turn Zelvora on there (Settings > Apps > Startup, or the Startup tab of "
           L"Task Manager).";
}

/*
 * Makes power requests and capability queries through IPowerApi, so every system call can be
 * replaced in tests. Each request or query loads the power library for its own length and calls
 * the entries at the addresses GetProcAddress gives. Suspend and exit requests switch the shutdown
 * privilege on just before the call, and a scoped guard switches it off again however the call
 * ends. Every public function is noexcept and turns a thrown exception into a failure or a refusal
 * with code 0. Two bytes of the capabilities record are read at fixed offsets instead of by field
 * name.
 */
#include "PowerUtils.h"

#include "PowerApi.h"
#include "WinPowerApi.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr wchar_t PowerLibraryName[] = L"POWRPROF.dll";
constexpr wchar_t ShutdownPrivilege[] = L"SeShutdownPrivilege";

constexpr DWORD TokenAccess = TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY;
// TOKEN_ADJUST_PRIVILEGES (0x20) together with TOKEN_QUERY (0x8).
static_assert(TokenAccess == 0x28);
// One privilege entry; the same size serves for the record of the previous state.
static_assert(sizeof(TOKEN_PRIVILEGES) == 16);

// Older headers name neither byte of the capabilities record: Modern Standby ("AoAc") and the
// hibernation file type. Their places are fixed: just before and just after DiskSpinDown.
constexpr std::size_t AoAcOffset = 0x14;
constexpr std::size_t HiberFileTypeOffset = 0x16;
// These asserts pin the record's layout, so the fixed offsets 0x14 and 0x16 stay on either side of
// DiskSpinDown.
static_assert(offsetof(SYSTEM_POWER_CAPABILITIES, DiskSpinDown) == 0x15);
static_assert(offsetof(SYSTEM_POWER_CAPABILITIES, SystemBatteriesPresent) == 0x1e);
constexpr std::uint8_t HiberFileReduced = 1; // HIBERFILE_TYPE_REDUCED

std::uint8_t ByteAt(const SYSTEM_POWER_CAPABILITIES& capabilities, std::size_t offset) {
    std::uint8_t value = 0;
    // One byte is copied from the record's raw bytes, so no field name is needed for it.
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&capabilities) + offset, 1);
    return value;
}

DWORD AsSuspendArgument(bool value) {
    return value ? 0xFFFFFFFFu : 0u;
}

// The power library for the length of one call, released on every way out. Only the system
// folder is searched, so a DLL of the same name beside the program is never loaded.
class PowerLibrary {
public:
    explicit PowerLibrary(IPowerApi& api)
        : api_(api),
          module_(api.LoadLibraryExW(PowerLibraryName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {}
    ~PowerLibrary() {
        if (module_ == nullptr) {
            return;
        }
        // A destructor must not throw, so a throw from the API (a test double, say) is swallowed
        // here.
        try {
            api_.FreeLibrary(module_);
        } catch (...) {
        }
    }
    PowerLibrary(const PowerLibrary&) = delete;
    PowerLibrary& operator=(const PowerLibrary&) = delete;

    [[nodiscard]] bool Loaded() const { return module_ != nullptr; }
    [[nodiscard]] FARPROC Entry(const char* name) const {
        return api_.GetProcAddress(module_, name);
    }

private:
    IPowerApi& api_;
    HMODULE module_;
};

// An opened token, closed on every way out.
class TokenHandle {
public:
    // Takes over a handle that OpenProcessToken has already opened and closes it when it goes out
    // of scope.
    TokenHandle(IPowerApi& api, HANDLE token) : api_(api), token_(token) {}
    ~TokenHandle() {
        try {
            api_.CloseHandle(token_);
        } catch (...) {
        }
    }
    TokenHandle(const TokenHandle&) = delete;
    TokenHandle& operator=(const TokenHandle&) = delete;

private:
    IPowerApi& api_;
    HANDLE token_;
};

// Windows' code for the failure just met; 0 when a call threw or said nothing.
DWORD LastError(IPowerApi& api) noexcept {
    try {
        return api.GetLastError();
    } catch (...) {
        return ERROR_SUCCESS;
    }
}

// Error is set only when Done is false, and then only when Windows gave a code; otherwise it is 0.
struct PrivilegeSwitch {
    bool Done = false;
    DWORD Error = ERROR_SUCCESS;
};

PrivilegeSwitch SwitchPrivilege(IPowerApi& api, const wchar_t* name, bool enable) noexcept {
    try {
        HANDLE token = nullptr;
        if (!api.OpenProcessToken(api.GetCurrentProcess(), TokenAccess, &token)) {
            // This return comes before the TokenHandle exists, so nothing is closed when the open
            // fails.
            return {false, LastError(api)};
        }
        const TokenHandle closer(api, token);

        TOKEN_PRIVILEGES privileges{};
        privileges.PrivilegeCount = 1;
        if (!api.LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid)) {
            return {false, LastError(api)};
        }
        // Attributes of 0 disable the privilege.
        privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;

        // The adjustment "succeeds" for a privilege the token does not hold, a right taken
        // away by policy; only the last-error code tells.
        TOKEN_PRIVILEGES previousState{};
        DWORD returnLength = 0;
        // Cleared first so that the code read after a successful adjustment is the one
        // AdjustTokenPrivileges left, not an older one.
        api.SetLastError(ERROR_SUCCESS);
        if (!api.AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges, &previousState,
                                       &returnLength)) {
            return {false, LastError(api)};
        }
        const DWORD error = LastError(api);
        // A last error of ERROR_NOT_ALL_ASSIGNED (1300) gives {false, 1300}; any other value gives
        // {true, 0}.
        return {error != ERROR_NOT_ALL_ASSIGNED, error == ERROR_NOT_ALL_ASSIGNED ? error : 0};
    } catch (...) {
        // A throw anywhere gives a failure with no code.
        return {false, ERROR_SUCCESS};
    }
}

// Switches the shutdown privilege off again when the request is over, however it ended.
class ShutdownPrivilegeOff {
public:
    explicit ShutdownPrivilegeOff(IPowerApi& api) : api_(api) {}
    // The result is dropped because a destructor has no one to report to; SwitchPrivilege is
    // noexcept, so this cannot throw.
    ~ShutdownPrivilegeOff() { (void)SwitchPrivilege(api_, ShutdownPrivilege, false); }
    ShutdownPrivilegeOff(const ShutdownPrivilegeOff&) = delete;
    ShutdownPrivilegeOff& operator=(const ShutdownPrivilegeOff&) = delete;

private:
    IPowerApi& api_;
};

using CapabilityCall = BOOLEAN (IPowerApi::*)(FARPROC);

bool AskLibrary(IPowerApi& api, const PowerLibrary& library, const char* entryName,
                CapabilityCall call) noexcept {
    try {
        const FARPROC entry = library.Entry(entryName);
        // A missing entry counts as "not allowed"; any nonzero BOOLEAN counts as true.
        return entry != nullptr && (api.*call)(entry) != 0;
    } catch (...) {
        return false;
    }
}

constexpr char HibernateEntry[] = "IsPwrHibernateAllowed";
constexpr char SuspendEntry[] = "IsPwrSuspendAllowed";
constexpr char CapabilitiesEntry[] = "GetPwrCapabilities";

bool QueryCapability(IPowerApi& api, const char* entryName, CapabilityCall call) noexcept {
    try {
        const PowerLibrary library(api);
        // The library is loaded for this one query and released when the function returns.
        return library.Loaded() && AskLibrary(api, library, entryName, call);
    } catch (...) {
        return false;
    }
}

PowerStates ReadStates(IPowerApi& api, const PowerLibrary& library) noexcept {
    PowerStates states;
    try {
        const FARPROC entry = library.Entry(CapabilitiesEntry);
        SYSTEM_POWER_CAPABILITIES capabilities{};
        // Read stays unset unless the capabilities call succeeds, so callers can tell an unread
        // record from one that reports no states.
        if (entry == nullptr || !api.CallGetPwrCapabilities(entry, &capabilities)) {
            return states;
        }
        states.Read = true;
        // Any one of S1, S2 or S3 counts as having sleep states.
        states.SleepStates =
            capabilities.SystemS1 || capabilities.SystemS2 || capabilities.SystemS3;
        states.ModernStandby = ByteAt(capabilities, AoAcOffset) != 0;
        states.HiberFileType = ByteAt(capabilities, HiberFileTypeOffset);
    } catch (...) {
        return PowerStates{};
    }
    return states;
}

std::wstring SuspendWhat(bool hibernate) {
    return hibernate ? L"hibernate the computer" : L"put the computer on standby";
}

std::wstring ExitWhat(std::uint32_t flags) {
    if (flags & EWX_POWEROFF) {
        return L"turn off the computer";
    }
    if (flags & EWX_REBOOT) {
        return L"restart the computer";
    }
    return L"log you off";
}

PowerResult PrivilegeRefused(const std::wstring& what, DWORD error) {
    return PowerResult::Refusal(L"Windows refused the right to " + what, error);
}

constexpr wchar_t ReducedHiberFileReason[] =
    L"The hibernation file is the reduced one that serves Fast Startup only; "
    L"\"powercfg /h /type full\" in an administrator's prompt makes the full one.";

} // namespace

bool PowerStates::ReducedHiberFile() const {
    // An unread record never reports the reduced file, whatever HiberFileType holds.
    return Read && HiberFileType == HiberFileReduced;
}

bool IsHibernateAllowed(IPowerApi& api) noexcept {
    return QueryCapability(api, HibernateEntry, &IPowerApi::CallIsPwrHibernateAllowed);
}

bool IsHibernateAllowed() noexcept {
    return IsHibernateAllowed(DefaultPowerApi());
}

bool IsSuspendAllowed(IPowerApi& api) noexcept {
    return QueryCapability(api, SuspendEntry, &IPowerApi::CallIsPwrSuspendAllowed);
}

bool IsSuspendAllowed() noexcept {
    return IsSuspendAllowed(DefaultPowerApi());
}

PowerStates ReadPowerStates(IPowerApi& api) noexcept {
    try {
        const PowerLibrary library(api);
        return library.Loaded() ? ReadStates(api, library) : PowerStates{};
    } catch (...) {
        return PowerStates{};
    }
}

// One library load serves all three questions. Suspend is reported when suspend is allowed and
// standby exists, or whenever standby turns the display off. Hibernate allowed with a reduced file
// gives Hibernate false and ReducedHiberFile true.
PowerCapabilities QueryPowerCapabilities(IPowerApi& api) noexcept {
    PowerCapabilities found;
    try {
        const PowerLibrary library(api);
        if (library.Loaded()) {
            const bool suspend =
                AskLibrary(api, library, SuspendEntry, &IPowerApi::CallIsPwrSuspendAllowed);
            const bool hibernate =
                AskLibrary(api, library, HibernateEntry, &IPowerApi::CallIsPwrHibernateAllowed);
            const PowerStates states = ReadStates(api, library);
            found.StandbyTurnsDisplayOff = states.StandbyTurnsDisplayOff();
            found.Suspend = (suspend && !states.NoStandby()) || found.StandbyTurnsDisplayOff;
            found.ReducedHiberFile = hibernate && states.ReducedHiberFile();
            found.Hibernate = hibernate && !found.ReducedHiberFile;
        }
    } catch (...) {
    }
    // A throw returns whatever had been found before it.
    return found;
}

PowerCapabilities QueryPowerCapabilities() noexcept {
    return QueryPowerCapabilities(DefaultPowerApi());
}

PowerResult RequestSuspend(IPowerApi& api, bool Hibernate, bool ForceCritical,
                           bool DisableWakeEvent) noexcept {
    const std::wstring what = SuspendWhat(Hibernate);
    try {
        const PowerLibrary library(api);
        if (!library.Loaded()) {
            // The code here is the one the failed load left.
            return PowerResult::Refusal(L"Windows could not " + what, LastError(api));
        }
        const FARPROC entry = library.Entry("SetSuspendState");
        if (entry == nullptr) {
            return PowerResult::Refusal(L"Windows could not " + what, LastError(api));
        }
        // Windows asks the same right of a suspend as of a shutdown.
        const PrivilegeSwitch privilege = SwitchPrivilege(api, ShutdownPrivilege, true);
        // A refused privilege ends the request before SetSuspendState is ever called.
        if (!privilege.Done) {
            return PrivilegeRefused(what, privilege.Error);
        }
        DWORD error = ERROR_SUCCESS;
        {
            // The guard lives only in this block, so the privilege is switched off before the
            // refusal is built, and also when Success returns from inside it.
            const ShutdownPrivilegeOff switchOff(api);
            // Cleared so that the code recorded at the next failure is the one SetSuspendState
            // left.
            api.SetLastError(ERROR_SUCCESS);
            if (api.CallSetSuspendState(entry, AsSuspendArgument(Hibernate),
                                        AsSuspendArgument(ForceCritical),
                                        AsSuspendArgument(DisableWakeEvent)) != 0) {
                return PowerResult::Success();
            }
            error = LastError(api);
        }
        // The reduced file is the likeliest reason, and one the user can mend.
        if (Hibernate && ReadStates(api, library).ReducedHiberFile()) {
            return PowerResult::Refusal(L"Windows refused to " + what, error,
                                        ReducedHiberFileReason);
        }
        return PowerResult::Refusal(L"Windows refused to " + what, error);
    } catch (...) {
        // A code of 0 makes the reason "Windows gave no reason."
        return PowerResult::Refusal(L"Windows refused to " + what, ERROR_SUCCESS);
    }
}

bool SuspendSystem(IPowerApi& api, bool Hibernate, bool ForceCritical,
                   bool DisableWakeEvent) noexcept {
    return RequestSuspend(api, Hibernate, ForceCritical, DisableWakeEvent).Done;
}

bool SuspendSystem(bool Hibernate, bool ForceCritical, bool DisableWakeEvent) noexcept {
    return SuspendSystem(DefaultPowerApi(), Hibernate, ForceCritical, DisableWakeEvent);
}

bool SetPrivilege(IPowerApi& api, const std::wstring& name, bool Enable) noexcept {
    return SwitchPrivilege(api, name.c_str(), Enable).Done;
}

bool SetPrivilege(const std::wstring& name, bool Enable) noexcept {
    return SetPrivilege(DefaultPowerApi(), name, Enable);
}

PowerResult RequestExit(IPowerApi& api, std::uint32_t Flags) noexcept {
    const std::wstring what = ExitWhat(Flags);
    try {
        const PrivilegeSwitch privilege = SwitchPrivilege(api, ShutdownPrivilege, true);
        if (!privilege.Done) {
            return PrivilegeRefused(what, privilege.Error);
        }
        // The guard is made only after the privilege was switched on, so a failed switch is never
        // followed by a switch off.
        const ShutdownPrivilegeOff switchOff(api);
        api.SetLastError(ERROR_SUCCESS);
        // A nonzero return only means the request was accepted.
        if (api.ExitWindowsEx(Flags, PlannedShutdownReason) != 0) {
            return PowerResult::Success();
        }
        return PowerResult::Refusal(L"Windows refused to " + what, LastError(api));
    } catch (...) {
        return PowerResult::Refusal(L"Windows refused to " + what, ERROR_SUCCESS);
    }
}

namespace {

// Asks for the shutdown right and gives it back: a request refused for want of it is known before
// anyone is told that the action runs.
PowerResult CheckShutdownRight(IPowerApi& api, const std::wstring& what) noexcept {
    try {
        const PrivilegeSwitch privilege = SwitchPrivilege(api, ShutdownPrivilege, true);
        if (!privilege.Done) {
            return PrivilegeRefused(what, privilege.Error);
        }
        // Built and destroyed on the same return, so the privilege is switched on and straight
        // back off; this only shows that the right can be had.
        const ShutdownPrivilegeOff switchOff(api);
        return PowerResult::Success();
    } catch (...) {
        return PrivilegeRefused(what, ERROR_SUCCESS);
    }
}

} // namespace

PowerResult CheckExitRight(IPowerApi& api, std::uint32_t Flags) noexcept {
    return CheckShutdownRight(api, ExitWhat(Flags));
}

PowerResult CheckSuspendRight(IPowerApi& api, bool Hibernate) noexcept {
    return CheckShutdownRight(api, SuspendWhat(Hibernate));
}

bool ExitWindowsPrivileged(IPowerApi& api, std::uint32_t Flags) noexcept {
    return RequestExit(api, Flags).Done;
}

bool ExitWindowsPrivileged(std::uint32_t Flags) noexcept {
    return ExitWindowsPrivileged(DefaultPowerApi(), Flags);
}

PowerResult RequestLock(IPowerApi& api) noexcept {
    constexpr wchar_t refused[] = L"Windows refused to lock the computer";
    try {
        // A failure that leaves no code of its own then reads 0 and gets the reason "Windows gave
        // no reason."
        api.SetLastError(ERROR_SUCCESS);
        if (api.LockWorkStation())
            return PowerResult::Success();
        return PowerResult::Refusal(refused, LastError(api));
    } catch (...) {
        return PowerResult::Refusal(refused, ERROR_SUCCESS);
    }
}

PowerResult RequestDisplayOff(IPowerApi& api, std::wstring_view what) noexcept {
    try {
        api.SetLastError(ERROR_SUCCESS);
        if (api.TurnOffDisplay()) {
            return PowerResult::Success();
        }
        // The wording follows what, so Standby's display off is refused as "Windows refused to put
        // the computer on standby".
        return PowerResult::Refusal(L"Windows refused to " + std::wstring(what), LastError(api));
    } catch (...) {
        return PowerResult::Refusal(L"Windows refused to " + std::wstring(what), ERROR_SUCCESS);
    }
}

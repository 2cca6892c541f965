#include "PowerUtils.h"

#include "PowerApi.h"
#include "WinPowerApi.h"

namespace {

constexpr wchar_t PowerLibraryName[] = L"POWRPROF.dll";
constexpr wchar_t ShutdownPrivilege[] = L"SeShutdownPrivilege";

constexpr DWORD TokenAccess = TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY;
static_assert(TokenAccess == 0x28);
// One privilege entry; the same size serves for the record of the previous state.
static_assert(sizeof(TOKEN_PRIVILEGES) == 16);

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

bool SwitchPrivilege(IPowerApi& api, const wchar_t* name, bool enable) noexcept {
    try {
        HANDLE token = nullptr;
        if (!api.OpenProcessToken(api.GetCurrentProcess(), TokenAccess, &token)) {
            return false;
        }
        const TokenHandle closer(api, token);

        TOKEN_PRIVILEGES privileges{};
        privileges.PrivilegeCount = 1;
        if (!api.LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid)) {
            return false;
        }
        privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;

        // Neither the previous state nor the last-error code is looked at afterwards.
        TOKEN_PRIVILEGES previousState{};
        DWORD returnLength = 0;
        return api.AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges,
                                         &previousState, &returnLength) != 0;
    } catch (...) {
        return false;
    }
}

// Switches the shutdown privilege off again when the exit request is over, however it ended.
class ShutdownPrivilegeOff {
public:
    explicit ShutdownPrivilegeOff(IPowerApi& api) : api_(api) {}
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
        return entry != nullptr && (api.*call)(entry) != 0;
    } catch (...) {
        return false;
    }
}

constexpr char HibernateEntry[] = "IsPwrHibernateAllowed";
constexpr char SuspendEntry[] = "IsPwrSuspendAllowed";

bool QueryCapability(IPowerApi& api, const char* entryName, CapabilityCall call) noexcept {
    try {
        const PowerLibrary library(api);
        return library.Loaded() && AskLibrary(api, library, entryName, call);
    } catch (...) {
        return false;
    }
}

} // namespace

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

PowerCapabilities QueryPowerCapabilities(IPowerApi& api) noexcept {
    PowerCapabilities found;
    try {
        const PowerLibrary library(api);
        if (library.Loaded()) {
            found.Suspend =
                AskLibrary(api, library, SuspendEntry, &IPowerApi::CallIsPwrSuspendAllowed);
            found.Hibernate =
                AskLibrary(api, library, HibernateEntry, &IPowerApi::CallIsPwrHibernateAllowed);
        }
    } catch (...) {
    }
    return found;
}

bool SuspendSystem(IPowerApi& api, bool Hibernate, bool ForceCritical,
                   bool DisableWakeEvent) noexcept {
    try {
        const PowerLibrary library(api);
        if (!library.Loaded()) {
            return false;
        }
        const FARPROC entry = library.Entry("SetSuspendState");
        return entry != nullptr &&
               api.CallSetSuspendState(entry, AsSuspendArgument(Hibernate),
                                       AsSuspendArgument(ForceCritical),
                                       AsSuspendArgument(DisableWakeEvent)) != 0;
    } catch (...) {
        return false;
    }
}

bool SuspendSystem(bool Hibernate, bool ForceCritical, bool DisableWakeEvent) noexcept {
    return SuspendSystem(DefaultPowerApi(), Hibernate, ForceCritical, DisableWakeEvent);
}

bool SetPrivilege(IPowerApi& api, const std::wstring& name, bool Enable) noexcept {
    return SwitchPrivilege(api, name.c_str(), Enable);
}

bool SetPrivilege(const std::wstring& name, bool Enable) noexcept {
    return SetPrivilege(DefaultPowerApi(), name, Enable);
}

bool ExitWindowsPrivileged(IPowerApi& api, std::uint32_t Flags) noexcept {
    try {
        if (!SwitchPrivilege(api, ShutdownPrivilege, true)) {
            return false;
        }
        const ShutdownPrivilegeOff switchOff(api);
        return api.ExitWindowsEx(Flags, 0) != 0;
    } catch (...) {
        return false;
    }
}

bool ExitWindowsPrivileged(std::uint32_t Flags) noexcept {
    return ExitWindowsPrivileged(DefaultPowerApi(), Flags);
}

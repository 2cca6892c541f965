#pragma once
// The power functions: capability queries, the suspend request and the privileged exit request.
// Each reports success as a Boolean and never throws. The forms without an IPowerApi act on
// the real system.
#include <cstdint>
#include <string>

class IPowerApi;

[[nodiscard]] bool IsHibernateAllowed(IPowerApi& api) noexcept;
[[nodiscard]] bool IsHibernateAllowed() noexcept;

[[nodiscard]] bool IsSuspendAllowed(IPowerApi& api) noexcept;
[[nodiscard]] bool IsSuspendAllowed() noexcept;

// Both capabilities at once, with the power library loaded a single time for the two.
struct PowerCapabilities {
    bool Suspend = false;
    bool Hibernate = false;
};
[[nodiscard]] PowerCapabilities QueryPowerCapabilities(IPowerApi& api) noexcept;

[[nodiscard]] bool SuspendSystem(IPowerApi& api, bool Hibernate, bool ForceCritical,
                                 bool DisableWakeEvent) noexcept;
[[nodiscard]] bool SuspendSystem(bool Hibernate, bool ForceCritical,
                                 bool DisableWakeEvent) noexcept;

// True when the adjustment call succeeded; that does not mean the token holds the privilege.
[[nodiscard]] bool SetPrivilege(IPowerApi& api, const std::wstring& name, bool Enable) noexcept;
[[nodiscard]] bool SetPrivilege(const std::wstring& name, bool Enable) noexcept;

// Holds the shutdown privilege just for the length of the exit request.
[[nodiscard]] bool ExitWindowsPrivileged(IPowerApi& api, std::uint32_t Flags) noexcept;
[[nodiscard]] bool ExitWindowsPrivileged(std::uint32_t Flags) noexcept;

#pragma once
// The power functions: capability queries, the suspend request and the privileged exit request.
// The Boolean forms report success and never throw; the PowerResult forms also say what Windows
// refused and why. The forms without an IPowerApi act on the real system.
#include "PowerResult.h"

#include <cstdint>
#include <string>
#include <string_view>

class IPowerApi;

// What the power library itself reports; QueryPowerCapabilities says what can be done.
[[nodiscard]] bool IsHibernateAllowed(IPowerApi& api) noexcept;
[[nodiscard]] bool IsHibernateAllowed() noexcept;

[[nodiscard]] bool IsSuspendAllowed(IPowerApi& api) noexcept;
[[nodiscard]] bool IsSuspendAllowed() noexcept;

// The machine's sleep states as GetPwrCapabilities gives them.
struct PowerStates {
    // False when the capabilities could not be read; the rest is then unknown.
    bool Read = false;
    // S1, S2 or S3: standby through the suspend request.
    bool SleepStates = false;
    // Modern Standby (S0 low-power idle, "AoAc").
    bool ModernStandby = false;
    // HIBERFILE_TYPE_NONE (also: not reported), _REDUCED (Fast Startup only) or _FULL.
    std::uint8_t HiberFileType = 0;

    // Modern Standby without S1-S3: standby is entered by turning the display off, as the
    // sleep button does there; the suspend request would hibernate or fail.
    [[nodiscard]] bool StandbyTurnsDisplayOff() const {
        return Read && ModernStandby && !SleepStates;
    }
    // Neither a sleep state nor Modern Standby.
    [[nodiscard]] bool NoStandby() const { return Read && !ModernStandby && !SleepStates; }
    [[nodiscard]] bool ReducedHiberFile() const;
};
[[nodiscard]] PowerStates ReadPowerStates(IPowerApi& api) noexcept;

// What the actions can do here, with the power library loaded a single time.
struct PowerCapabilities {
    // Standby can be done: through the suspend request, or Modern Standby's display off.
    bool Suspend = false;
    // Hibernation is allowed and the hibernation file is not the reduced one.
    bool Hibernate = false;
    // Standby is done by turning the display off (Modern Standby).
    bool StandbyTurnsDisplayOff = false;
    // Hibernation is allowed but the hibernation file is the reduced one kept for Fast Startup.
    bool ReducedHiberFile = false;
};
[[nodiscard]] PowerCapabilities QueryPowerCapabilities(IPowerApi& api) noexcept;
[[nodiscard]] PowerCapabilities QueryPowerCapabilities() noexcept;

// The suspend request, with the shutdown privilege held around it.
[[nodiscard]] PowerResult RequestSuspend(IPowerApi& api, bool Hibernate, bool ForceCritical,
                                         bool DisableWakeEvent) noexcept;
[[nodiscard]] bool SuspendSystem(IPowerApi& api, bool Hibernate, bool ForceCritical,
                                 bool DisableWakeEvent) noexcept;
[[nodiscard]] bool SuspendSystem(bool Hibernate, bool ForceCritical,
                                 bool DisableWakeEvent) noexcept;

// False also when the call succeeded but the token does not hold the privilege.
[[nodiscard]] bool SetPrivilege(IPowerApi& api, const std::wstring& name, bool Enable) noexcept;
[[nodiscard]] bool SetPrivilege(const std::wstring& name, bool Enable) noexcept;

// The reason every exit request gives: planned, by an application. Windows logs a turn off or
// restart without one as unexpected.
inline constexpr DWORD PlannedShutdownReason =
    SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_OTHER | SHTDN_REASON_FLAG_PLANNED;

// The exit request with the planned reason, holding the shutdown privilege just for its length.
[[nodiscard]] PowerResult RequestExit(IPowerApi& api, std::uint32_t Flags) noexcept;
[[nodiscard]] bool ExitWindowsPrivileged(IPowerApi& api, std::uint32_t Flags) noexcept;
[[nodiscard]] bool ExitWindowsPrivileged(std::uint32_t Flags) noexcept;

// Whether the exit or suspend request would get the shutdown right, without making it.
[[nodiscard]] PowerResult CheckExitRight(IPowerApi& api, std::uint32_t Flags) noexcept;
[[nodiscard]] PowerResult CheckSuspendRight(IPowerApi& api, bool Hibernate) noexcept;
// Locks the workstation: the session stays, the sign-in screen shows.
[[nodiscard]] PowerResult RequestLock(IPowerApi& api) noexcept;

// Turns the display off; `what` names the request in a refusal ("turn off the display").
[[nodiscard]] PowerResult
RequestDisplayOff(IPowerApi& api, std::wstring_view what = L"turn off the display") noexcept;

/*
 * Turns an action code into a system request. OperationForCode maps the code to a kind plus its
 * flags. RunActionCode sends that kind to the exit, suspend, lock or display-off request, and
 * CheckActionCode follows the same path but only asks for the rights the run would need. For
 * standby, StandbyWayOf reads the power states again on each call and chooses display off, a
 * refusal or a real suspend. A code whose kind is None is refused by NoSuchAction.
 */
#include "ActionRunner.h"

#include "ActionCodes.h"
#include "NumberText.h"
#include "PowerApi.h"
#include "PowerUtils.h"
#include "WinPowerApi.h"

// The Exit constants are passed straight to ExitWindowsEx, so they must match the Windows flag
// values bit for bit.
static_assert(ExitLogOff == EWX_LOGOFF && ExitReboot == EWX_REBOOT && ExitForce == EWX_FORCE &&
              ExitPowerOff == EWX_POWEROFF && ExitForceIfHung == EWX_FORCEIFHUNG);

namespace {

// Used both for the "no standby" refusal and for the display-off wording, so both describe the
// action the same way.
constexpr wchar_t StandbyWhat[] = L"put the computer on standby";

PowerResult NoStandby() {
    return PowerResult::Refusal(std::wstring(L"Windows cannot ") + StandbyWhat, ERROR_NOT_SUPPORTED,
                                L"This computer has no standby (sleep) state.");
}

PowerResult NoSuchAction(std::uint8_t code) {
    return PowerResult::Refusal(L"No action has the code " + DecimalText(code),
                                ERROR_INVALID_PARAMETER,
                                L"Valid codes are 0, 1, 2, 3, 9, 10 and 11.");
}

// How this PC does Standby: the suspend request would hibernate a Modern Standby PC, or fail
// there, so the display goes off instead.
enum class StandbyWay { DisplayOff, None, Suspend };

StandbyWay StandbyWayOf(IPowerApi& api) noexcept {
    // Display off is tested before NoStandby, so when both hold the display is turned off rather
    // than refused.
    const PowerStates states = ReadPowerStates(api);
    if (states.StandbyTurnsDisplayOff()) {
        return StandbyWay::DisplayOff;
    }
    return states.NoStandby() ? StandbyWay::None : StandbyWay::Suspend;
}

PowerResult Standby(IPowerApi& api, const ActionOperation& operation) noexcept {
    switch (StandbyWayOf(api)) {
    case StandbyWay::DisplayOff:
        return RequestDisplayOff(api, StandbyWhat);
    case StandbyWay::None:
        return NoStandby();
    case StandbyWay::Suspend:
        break;
    }
    return RequestSuspend(api, false, operation.ForceCritical, operation.DisableWakeEvent);
}

} // namespace

PowerResult RunActionCode(IPowerApi& api, std::uint8_t code, bool graceful) noexcept {
    // graceful reaches only OperationForCode, which folds it into the exit flags; CheckActionCode
    // leaves it at its default because the rights asked for are the same.
    const ActionOperation operation = OperationForCode(code, graceful);
    switch (operation.Kind) {
    case ActionKind::ExitWindows:
        return RequestExit(api, operation.ExitFlags);
    case ActionKind::Suspend:
        if (!operation.Hibernate) {
            return Standby(api, operation);
        }
        return RequestSuspend(api, true, operation.ForceCritical, operation.DisableWakeEvent);
    case ActionKind::Lock:
        return RequestLock(api);
    case ActionKind::DisplayOff:
        // As the power button does; on a Modern Standby PC that enters standby.
        return RequestDisplayOff(api);
    case ActionKind::None:
        break;
    }
    // Kind None leaves the switch and ends here, as would any kind the switch does not name.
    return NoSuchAction(code);
}

PowerResult CheckActionCode(IPowerApi& api, std::uint8_t code) noexcept {
    const ActionOperation operation = OperationForCode(code);
    switch (operation.Kind) {
    case ActionKind::ExitWindows:
        return CheckExitRight(api, operation.ExitFlags);
    case ActionKind::Suspend:
        if (!operation.Hibernate) {
            switch (StandbyWayOf(api)) {
            case StandbyWay::DisplayOff:
                // Modern Standby's display off asks for no right.
                return PowerResult::Success();
            case StandbyWay::None:
                return NoStandby();
            case StandbyWay::Suspend:
                break;
            }
        }
        // Hibernate and a real suspend both need the shutdown right, as RequestSuspend asks for
        // it.
        return CheckSuspendRight(api, operation.Hibernate);
    case ActionKind::Lock:
    case ActionKind::DisplayOff:
        // Neither asks for a right.
        return PowerResult::Success();
    case ActionKind::None:
        break;
    }
    return NoSuchAction(code);
}

PowerResult RunActionCode(std::uint8_t code, bool graceful) noexcept {
    // The same request against the process's real power API.
    return RunActionCode(DefaultPowerApi(), code, graceful);
}

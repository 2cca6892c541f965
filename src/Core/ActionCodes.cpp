#include "ActionCodes.h"

namespace {

ActionOperation ExitWith(std::uint32_t flags) {
    return {ActionKind::ExitWindows, flags, false, false, false};
}

ActionOperation SuspendWith(bool hibernate) {
    return {ActionKind::Suspend, 0, hibernate, false, false};
}

} // namespace

ActionOperation OperationForCode(std::uint8_t code, bool graceful) {
    // Unless graceful, every exit request is forced: other programs end without being asked to
    // save. Turn off is a power-off, not a plain shutdown.
    const std::uint32_t force = graceful ? ExitForceIfHung : ExitForce;
    switch (code) {
    case ActionTurnOff:
        return ExitWith(ExitPowerOff | force);
    case ActionRestart:
        return ExitWith(ExitReboot | force);
    case ActionLogOff:
        return ExitWith(ExitLogOff | force);
    case ActionStandby:
        return SuspendWith(false);
    case ActionHibernate:
        return SuspendWith(true);
    case ActionLock:
        return {ActionKind::Lock};
    case ActionDisplayOff:
        return {ActionKind::DisplayOff};
    default:
        return {};
    }
}

bool ActionWakes(std::uint8_t code) {
    return code == ActionTurnOff || code == ActionRestart || code == ActionHibernate;
}

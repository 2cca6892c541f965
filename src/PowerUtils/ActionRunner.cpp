#include "ActionRunner.h"

#include "ActionCodes.h"
#include "PowerApi.h"
#include "PowerUtils.h"
#include "WinPowerApi.h"

static_assert(ExitLogOff == EWX_LOGOFF && ExitReboot == EWX_REBOOT && ExitForce == EWX_FORCE &&
              ExitPowerOff == EWX_POWEROFF && ExitForceIfHung == EWX_FORCEIFHUNG);

bool RunActionCode(IPowerApi& api, std::uint8_t code, bool graceful) noexcept {
    const ActionOperation operation = OperationForCode(code, graceful);
    switch (operation.Kind) {
    case ActionKind::ExitWindows:
        return ExitWindowsPrivileged(api, operation.ExitFlags);
    case ActionKind::Suspend:
        return SuspendSystem(api, operation.Hibernate, operation.ForceCritical,
                             operation.DisableWakeEvent);
    case ActionKind::None:
        break;
    }
    return false;
}

bool RunActionCode(std::uint8_t code, bool graceful) noexcept {
    return RunActionCode(DefaultPowerApi(), code, graceful);
}

#pragma once
// What the options window needs from outside the process, beyond what the schedule needs. The
// program passes the real system; tests pass recorders, so nothing they run acts on the machine.
#include "HotKeyApi.h"
#include "SchedulerServices.h"
#include "ShellApi.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct FormServices : SchedulerServices {
    std::shared_ptr<IHotKeyApi> HotKeys;
    std::shared_ptr<IShellApi> Shell;

    // Tick.
    // Shows the countdown warning for the named action, owned by the given window, and gives
    // its modal result. Empty: the real dialog.
    std::function<int(HWND owner, const std::wstring& actionName)> ShowWarning;

    // Asks the user for a program file, the dialog owned by the given window; empty when none
    // was chosen.
    std::function<std::optional<std::wstring>(HWND owner)> ChooseProgramFile;

    // The real system.
    static FormServices System();
};

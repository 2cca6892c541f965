#pragma once
// What the options window needs from outside the process. The program passes the real system;
// tests pass recorders, so nothing they run acts on the machine.
#include "AutoStart.h"
#include "Clock.h"
#include "HotKeyApi.h"
#include "PowerApi.h"
#include "RegionalSettings.h"
#include "ShellApi.h"
#include "WakeApi.h"
#include "WorkSampler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct FormServices {
    std::shared_ptr<const IClock> Clock;
    // The wake timer and the execution state of an armed schedule.
    std::shared_ptr<IWakeApi> Wake;
    std::shared_ptr<IPowerApi> Power;
    std::shared_ptr<IHotKeyApi> HotKeys;
    std::shared_ptr<IShellApi> Shell;
    // A fresh registry accessor for each autostart update.
    std::function<std::unique_ptr<IAutoStartStore>()> OpenRegistry;
    // The pause of the start-up when standby is missing.
    std::function<void(unsigned milliseconds)> Sleep;
    // The full file name of the running program and its command line.
    std::wstring ProgramPath;
    std::wstring CommandLine;

    // Settings.
    // The user's date and time formats, read at start and again when the user changes them.
    RegionalSettings Regional;
    std::function<RegionalSettings()> ReadRegional;
    // The user's local application-data folder; empty when the lookup fails.
    std::function<std::optional<std::wstring>()> LocalAppDataFolder;

    // Tick.
    // Shows the countdown warning for the named action, owned by the given window, and gives
    // its modal result. Empty: the real dialog.
    std::function<int(HWND owner, const std::wstring& actionName)> ShowWarning;
    // The readings of a wait for work to end, opened for each wait and closed with it.
    std::function<std::unique_ptr<IWorkSampler>()> OpenWorkSampler;

    // The real system.
    static FormServices System();
};

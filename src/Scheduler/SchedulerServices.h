#pragma once
// What the schedule needs from outside the process. The program passes the real system; tests
// pass recorders, so nothing they run acts on the machine.
#include "AutoStart.h"
#include "Clock.h"
#include "PowerApi.h"
#include "ProgramStarter.h"
#include "RegionalSettings.h"
#include "WakeApi.h"
#include "WorkSampler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct SchedulerServices {
    std::shared_ptr<const IClock> Clock;
    // The wake timer and the execution state of an armed schedule.
    std::shared_ptr<IWakeApi> Wake;
    std::shared_ptr<IPowerApi> Power;
    // A fresh registry accessor for each autostart update.
    std::function<std::unique_ptr<IAutoStartStore>()> OpenRegistry;
    // The pause of the start-up when standby is missing, and of a held settings file.
    std::function<void(unsigned milliseconds)> Sleep;
    // The full file name of the running program and its command line.
    std::wstring ProgramPath;
    std::wstring CommandLine;

    // The user's date and time formats, read at start and again when the user changes them.
    RegionalSettings Regional;
    std::function<RegionalSettings()> ReadRegional;
    // The user's local application-data folder; empty when the lookup fails.
    std::function<std::optional<std::wstring>()> LocalAppDataFolder;

    // The readings of a wait for work to end, opened for each wait and closed with it.
    std::function<std::unique_ptr<IWorkSampler>()> OpenWorkSampler;
    // Starts the program run before an action.
    std::shared_ptr<IProgramStarter> Programs;
};

#pragma once
#include "Handles.h"
#include "ScriptCommand.h"

#include <windows.h>

#include <optional>

// A later start: asks the running copy to show its options window.
void ShowRunningCopy();
// Runs a command that travels to the running copy, starting one for a scheduling command when
// none runs; says the answer and gives the exit code. `instance` is the start's hold on the
// instance mutex, owned when no copy runs; it is let go and closed before a copy is started.
[[nodiscard]] int RunCommand(const TScriptCommand& command, UniqueKernelHandle& instance,
                             bool copyRuns);
// A start without a command and no copy running, from an elevated prompt: a copy at the user's
// normal level, started by the shell, takes its place. The exit code when it did (or could
// not); nothing when this start is to become the tray copy itself. `instance` as for RunCommand.
[[nodiscard]] std::optional<int> StartAtUserLevel(const TScriptCommand& command,
                                                  UniqueKernelHandle& instance);

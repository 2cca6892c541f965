#pragma once
// Starts the program run before an action. The program starts real processes; tests script
// them, so nothing they run acts on the machine.
#include "ProgramLine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A started program; letting go of it leaves the program running.
class IStartedProgram {
public:
    virtual ~IStartedProgram() = default;
    // Its exit code once it has ended; empty while it runs.
    [[nodiscard]] virtual std::optional<std::uint32_t> ExitCode() = 0;
};

struct ProgramStart {
    // Empty when the program could not be started.
    std::unique_ptr<IStartedProgram> Program;
    // The system's code for why not.
    std::uint32_t Error = 0;
};

class IProgramStarter {
public:
    virtual ~IProgramStarter() = default;
    // Runs `commandLine` as the user, with `program` as the file started (never searched for),
    // in the program's own folder, its window shown normally.
    [[nodiscard]] virtual ProgramStart Start(const ProgramLine& program,
                                             const std::wstring& commandLine) = 0;
};

#pragma once
// What a command line asks for, as the parser gives it and the running copy receives it.
#include <cstdint>
#include <string>

// Exit codes of a start that runs a command.
enum CommandExitCode : int {
    ceDone = 0,         // done, or armed
    ceNothingArmed = 1, // /status, /cancel and /postpone with nothing armed
    ceBadArguments = 2,
    ceNotAvailable = 3, // the action is not available on this computer
    ceNotReached = 4,   // the running copy could not be reached
};

// The numbers travel in the message to the running copy: never renumber.
enum class CommandVerb : std::uint8_t {
    Start = 0,     // no argument: start, or show the running copy
    AutoStart = 1, // "/AUTO": start hidden
    Usage = 2,     // /?
    Act = 3,       // an action with its "when"
    Postpone = 4,
    Cancel = 5,
    Status = 6,
};

enum class WhenKind : std::uint8_t {
    None = 0, // for every verb but Act
    Now = 1,
    In = 2,
    AtTime = 3, // today, or tomorrow once it has passed
    AtDate = 4,
    Closed = 5,
    CpuBelow = 6,
    NetBelow = 7,
    Away = 8,
};

struct TScriptCommand {
    CommandVerb Verb = CommandVerb::Start;
    std::uint8_t Action = 0; // an action code; Act only
    WhenKind When = WhenKind::None;
    // /in, /for, /away and /postpone.
    std::int64_t Minutes = 0;
    // /at: the date only with AtDate.
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    // /closed: a process id, or else a file name or full path.
    std::uint32_t ProcessId = 0;
    std::wstring Program;
    std::int64_t WaitMinutes = 0; // 0: no /wait
    // Percent for /cpu-below, KB/s for /net-below.
    std::uint32_t Threshold = 0;
    bool Graceful = false;
    // /first: the command line of a program to run before the action; empty for none.
    std::wstring First;

    bool operator==(const TScriptCommand&) const = default;
};

// Whether a later start hands the command to the running copy.
[[nodiscard]] constexpr bool TravelsToRunningCopy(CommandVerb verb) {
    return verb == CommandVerb::Act || verb == CommandVerb::Postpone ||
           verb == CommandVerb::Cancel || verb == CommandVerb::Status;
}

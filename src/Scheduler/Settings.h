#pragma once
// Everything the settings file keeps, as one value: loaded whole, saved whole in one transaction.
#include "ActionCodes.h"
#include "IniFile.h"
#include "ProgramLine.h"
#include "ScheduleInput.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The hotkey ids in the order of the stored "Status" flags: shutdown, restart, standby,
// hibernate, log off.
inline constexpr std::size_t ShortcutCount = 5;

struct TSettings {
    // The action a schedule runs, by its code.
    std::uint8_t Action = ActionTurnOff;
    TScheduleInput Schedule;
    // Exit requests ask programs to close instead of forcing them.
    bool Graceful = false;
    // A program run when the countdown ends, before the action: its command line, empty for
    // none; how long the action waits for it; and whether its failure holds the action back.
    std::wstring RunFirst;
    int RunFirstMinutes = DefaultRunFirstMinutes;
    bool RunFirstMustSucceed = false;
    // The schedule waits for, or repeats on, a restart.
    bool RestartPending = false;
    std::array<bool, ShortcutCount> ShortcutOn{};
    std::array<std::uint16_t, ShortcutCount> ShortcutKey{};
};

// The defaults of a missing file: times of day now, the date today.
[[nodiscard]] TSettings DefaultSettings(TDateTime now);

// The actions this computer offers, in the order of the action list; the file keeps the chosen
// action as its place in that list.
using OfferedActions = std::vector<std::uint8_t>;

// Reads every key; a missing or unreadable key gives its default. `now` gives the defaults of
// the times and the date.
[[nodiscard]] TSettings ReadSettings(const IniFile& ini, const OfferedActions& offered,
                                     TDateTime now);
// Writes every key; the caller commits.
void WriteSettings(IniFile& ini, const TSettings& settings, const OfferedActions& offered);

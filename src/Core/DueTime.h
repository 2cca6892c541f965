#pragma once
// When an armed schedule's action is due, on the clock that its kind counts on: real elapsed
// time for schedules counted in minutes, the local wall clock for weekly and date schedules.
#include "Clock.h"

#include <array>
#include <cstdint>
#include <optional>

// A TDateTime as whole milliseconds, and back.
[[nodiscard]] std::int64_t ToMs(TDateTime t);
[[nodiscard]] TDateTime FromMs(std::int64_t ms);

// The universal time at which the local clock of the zone in force first shows `local` or a later
// time: a time in the spring gap maps to the first instant after it, a repeated autumn hour to
// its first occurrence.
[[nodiscard]] std::int64_t UtcMsFromLocal(TDateTime local, const IClock& clock);

struct Deadline {
    enum class Kind { Elapsed, Wall };
    Kind kind = Kind::Wall;
    // Elapsed: the reading of IClock::ElapsedMs at which the action is due.
    std::int64_t elapsedMs = 0;
    // Wall: the local date and time at which it is due.
    TDateTime local = 0;

    [[nodiscard]] static Deadline After(const IClock& clock, std::int64_t minutes);
    [[nodiscard]] static Deadline At(TDateTime local);
};

// Milliseconds of real time from now to the action; zero or less once it is due.
[[nodiscard]] std::int64_t MsUntilDue(const Deadline& due, const IClock& clock);
// The action's local time as the clock and zone now stand, for the hint and the balloons.
[[nodiscard]] TDateTime DueLocalTime(const Deadline& due, const IClock& clock);

// The first occurrence of a weekly schedule that is due after now and after `afterUtcMs`
// (an occurrence already handled): today's time if still ahead, else the next ticked day.
// Empty when no day is ticked.
[[nodiscard]] std::optional<TDateTime> NextWeeklyOccurrence(const std::array<bool, 7>& days,
                                                            TDateTime timeOfDay,
                                                            const IClock& clock,
                                                            std::int64_t afterUtcMs);

// The warning opens this long before the action.
inline constexpr std::int64_t WarningLeadMs = 60000;
// The latest an action may start after its time; later it is reported as missed.
inline constexpr std::int64_t LateToleranceMs = 5000;

// What an armed schedule does at a look at the clock.
enum class DueStep { Wait, Warn, Missed };
struct DueCheck {
    DueStep step = DueStep::Wait;
    // While waiting: when to look again, at most a minute away and aimed at the warning.
    unsigned nextLookMs = 1000;
};
[[nodiscard]] DueCheck CheckDue(std::int64_t msUntilDue);

// One look of the countdown: the whole seconds left to show, and whether it goes on, acts or
// was slept through.
enum class CountdownNext { Continue, Act, Missed };
struct CountdownStep {
    int secondsLeft = 0;
    CountdownNext next = CountdownNext::Continue;
};
[[nodiscard]] CountdownStep Countdown(std::int64_t msUntilDue);

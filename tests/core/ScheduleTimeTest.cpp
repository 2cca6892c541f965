// When schedules run on a simulated machine: real UTC turned into local time by a zone's rules,
// with daylight-saving changes, clock settings, zone changes and sleep.
#include "ScheduleInputs.h"
#include "SimProgram.h"

#include <gtest/gtest.h>

namespace {

// Index 0 (Monday) and index 6 (Sunday) are ticked.
constexpr std::array<bool, 7> SunMon{true, false, false, false, false, false, true};

// Turns calendar fields into a real UTC instant in milliseconds.
std::int64_t Utc(int y, int mo, int d, int h, int mi = 0) {
    return ToMs(At(y, mo, d, h, mi));
}

// Adds to clockSetMs, so several settings add up; the clock the machine shows moves, while real
// time does not.
std::function<void(SimMachine&)> SetClock(std::int64_t ms) {
    return [ms](SimMachine& m) { m.clockSetMs += ms; };
}

// Replaces the machine's zone rule from this moment on.
std::function<void(SimMachine&)> MoveTo(ZoneRule zone) {
    return [zone](SimMachine& m) { m.zone = zone; };
}

} // namespace

// "90 minutes from Now" runs 90 real minutes after Apply whatever happens to the clock meanwhile.
TEST(ScheduleTime, MinutesAreRealMinutes) {
    // Example: Berlin at 00:30 UTC on 30 March shows 01:30 CET. Ninety real minutes later it is
    // 02:00 UTC, which shows as 04:00 CEST, two and a half hours later on the wall clock. The
    // action must still come at 02:00 UTC.
    const struct {
        const char* name;
        ZoneRule zone;
        std::int64_t applyUtc;
        // Minutes after Apply and what happens then.
        std::int64_t afterMinutes;
        std::function<void(SimMachine&)> change;
    } rows[] = {
        {"Berlin, 01:30 before the spring change", Zones::Berlin(), Utc(2025, 3, 30, 0, 30), 0,
         nullptr},
        {"Berlin, 02:30 CEST before the autumn change", Zones::Berlin(), Utc(2025, 10, 26, 0, 30),
         0, nullptr},
        {"New York, 01:30 before the spring change", Zones::NewYork(), Utc(2025, 3, 9, 6, 30), 0,
         nullptr},
        {"New York, 01:30 EDT before the autumn change", Zones::NewYork(), Utc(2025, 11, 2, 5, 30),
         0, nullptr},
        {"Lord Howe, 01:30 before the spring change", Zones::LordHowe(), Utc(2025, 10, 4, 15), 0,
         nullptr},
        {"Lord Howe, 01:30 before the autumn change", Zones::LordHowe(), Utc(2025, 4, 5, 14, 30), 0,
         nullptr},
        {"clock set 2 h forward after 10 minutes", Zones::Berlin(), Utc(2025, 6, 3, 10), 10,
         SetClock(2 * HourMs)},
        {"clock set 2 h back after 10 minutes", Zones::Berlin(), Utc(2025, 6, 3, 10), 10,
         SetClock(-2 * HourMs)},
        {"zone Berlin to New York after 10 minutes", Zones::Berlin(), Utc(2025, 6, 3, 10), 10,
         MoveTo(Zones::NewYork())},
        {"zone New York to Lord Howe after 10 minutes", Zones::NewYork(), Utc(2025, 6, 3, 10), 10,
         MoveTo(Zones::LordHowe())},
        {"asleep for half an hour meanwhile", Zones::Berlin(), Utc(2025, 6, 3, 10), 10,
         SleepFor(30 * MinuteMs)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SimMachine machine(row.zone, FromMs(row.applyUtc));
        SimProgram program(machine);
        program.Apply(Minutes(L"90"));
        if (row.change)
            program.At(row.applyUtc + row.afterMinutes * MinuteMs, row.change);
        program.RunUntil(row.applyUtc + 6 * HourMs);
        // ASSERT leaves the whole test on failure, so later rows are not run.
        ASSERT_EQ(program.actions.size(), 1u);
        EXPECT_TRUE(program.missed.empty());
        const std::int64_t late = program.actions[0] - (row.applyUtc + 90 * MinuteMs);
        EXPECT_GE(late, 0);
        // The action may come at most 2 seconds after the 90 real minutes, never before them.
        EXPECT_LE(late, 2000);
    }
}

// Weekly and date schedules stay at their local time: a time in the spring gap runs at its end, a
// repeated autumn hour once at its first occurrence, a clock set past the time reports a miss.
TEST(ScheduleTime, WallClockTimesRunAtTheirLocalTime) {
    // changeUtc and change have defaults, so rows without a clock or zone change leave them out.
    // Example: in Berlin the autumn change on 26 October happens at 01:00 UTC. 02:30 CEST is 00:30
    // UTC and runs. The repeated 02:30 CET, at 01:30 UTC, does not run. A clock set 2 hours
    // forward at 19:00 UTC jumps from 21:00 to 23:00 local, past 22:00, so nothing runs and one
    // miss is reported. For the Monday 08:00 row, 06:00 EDT becomes 13:00 CEST at 11:00 UTC, past
    // 08:00. That reports a miss and runs on 9 June at 06:00 UTC.
    const struct {
        const char* name;
        ZoneRule zone;
        std::int64_t applyUtc;
        TScheduleInput input;
        std::int64_t untilUtc;
        std::vector<std::int64_t> actionsUtc;
        std::size_t missed;
        std::int64_t changeUtc = 0;
        std::function<void(SimMachine&)> change = nullptr;
    } rows[] = {
        {"Berlin Sun+Mon 02:30 applied on Saturday, left on",
         Zones::Berlin(),
         Utc(2025, 3, 29, 11),
         Weekly(SunMon, 2, 30),
         Utc(2025, 4, 1, 0),
         // 02:30 does not exist on the 30th: 03:00 CEST; then 02:30 CEST.
         {Utc(2025, 3, 30, 1), Utc(2025, 3, 31, 0, 30)},
         0},
        {"Berlin Sunday 02:30 on the autumn day runs once",
         Zones::Berlin(),
         Utc(2025, 10, 25, 11),
         Weekly(Sun, 2, 30),
         Utc(2025, 11, 2, 12),
         {Utc(2025, 10, 26, 0, 30), Utc(2025, 11, 2, 1, 30)},
         0},
        {"Berlin date 02:30 on the spring day",
         Zones::Berlin(),
         Utc(2025, 3, 29, 11),
         OnDate(At(2025, 3, 30), 2, 30),
         Utc(2025, 3, 31, 0),
         {Utc(2025, 3, 30, 1)},
         0},
        {"Berlin date 02:30 on the autumn day",
         Zones::Berlin(),
         Utc(2025, 10, 25, 11),
         OnDate(At(2025, 10, 26), 2, 30),
         Utc(2025, 10, 27, 0),
         {Utc(2025, 10, 26, 0, 30)},
         0},
        {"New York weekly Sunday 02:30 on the spring day",
         Zones::NewYork(),
         Utc(2025, 3, 8, 12),
         Weekly(Sun, 2, 30),
         Utc(2025, 3, 10, 0),
         {Utc(2025, 3, 9, 7)},
         0},
        {"New York date 01:30 on the autumn day",
         Zones::NewYork(),
         Utc(2025, 11, 1, 12),
         OnDate(At(2025, 11, 2), 1, 30),
         Utc(2025, 11, 3, 0),
         {Utc(2025, 11, 2, 5, 30)},
         0},
        {"Lord Howe date 02:15 in the half-hour gap",
         Zones::LordHowe(),
         Utc(2025, 10, 4, 0),
         OnDate(At(2025, 10, 5), 2, 15),
         Utc(2025, 10, 5, 12),
         {Utc(2025, 10, 4, 15, 30)},
         0},
        {"Lord Howe date 01:45 in the repeated half hour",
         Zones::LordHowe(),
         Utc(2025, 4, 5, 0),
         OnDate(At(2025, 4, 6), 1, 45),
         Utc(2025, 4, 6, 12),
         {Utc(2025, 4, 5, 14, 45)},
         0},
        {"Tue 22:00 left running 8 days",
         Zones::Berlin(),
         Utc(2025, 6, 3, 10),
         Weekly(Tue, 22, 0),
         Utc(2025, 6, 11, 10),
         {Utc(2025, 6, 3, 20), Utc(2025, 6, 10, 20)},
         0},
        {"Thursday only, applied on a Thursday",
         Zones::Berlin(),
         Utc(2025, 6, 5, 10),
         Weekly(Thu, 22, 0),
         Utc(2025, 6, 20, 0),
         {Utc(2025, 6, 5, 20), Utc(2025, 6, 12, 20), Utc(2025, 6, 19, 20)},
         0},
        {"clock set forward past the time: missed",
         Zones::Berlin(),
         Utc(2025, 6, 3, 10),
         OnDate(At(2025, 6, 3), 22, 0),
         Utc(2025, 6, 4, 10),
         {},
         1,
         Utc(2025, 6, 3, 19),
         SetClock(2 * HourMs)},
        {"clock set back: runs when the clock shows the time",
         Zones::Berlin(),
         Utc(2025, 6, 3, 10),
         OnDate(At(2025, 6, 3), 22, 0),
         Utc(2025, 6, 4, 10),
         {Utc(2025, 6, 3, 22)},
         0,
         Utc(2025, 6, 3, 12),
         SetClock(-2 * HourMs)},
        {"weekly 22:00 follows a zone change",
         Zones::Berlin(),
         Utc(2025, 6, 2, 10),
         Weekly(Tue, 22, 0),
         Utc(2025, 6, 4, 10),
         {Utc(2025, 6, 4, 2)},
         0,
         Utc(2025, 6, 2, 12),
         MoveTo(Zones::NewYork())},
        {"weekly Monday 08:00 after a zone change east past it: next week",
         Zones::NewYork(),
         Utc(2025, 6, 2, 10),
         Weekly(Mon, 8, 0),
         Utc(2025, 6, 10, 0),
         {Utc(2025, 6, 9, 6)},
         1,
         Utc(2025, 6, 2, 11),
         MoveTo(Zones::Berlin())},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SimMachine machine(row.zone, FromMs(row.applyUtc));
        SimProgram program(machine);
        program.Apply(row.input);
        if (row.change)
            program.At(row.changeUtc, row.change);
        program.RunUntil(row.untilUtc);
        // On a wrong count, ASSERT leaves the test before the index loop reads past the end of
        // actions.
        ASSERT_EQ(program.actions.size(), row.actionsUtc.size());
        for (std::size_t i = 0; i < row.actionsUtc.size(); ++i) {
            // Real moments, whatever the machine's clock was set to.
            const std::int64_t late = program.actions[i] - row.actionsUtc[i];
            EXPECT_GE(late, 0) << i;
            EXPECT_LE(late, 2000) << i;
        }
        EXPECT_EQ(program.missed.size(), row.missed);
    }
}

// The countdown follows the clock, not its own ticks: asleep under the dialog until the next
// morning, the action is reported missed on resume; a short sleep keeps the true time left.
TEST(ScheduleTime, SleepDuringTheCountdownNeverActsLate) {
    // The date schedule is due at 13:30 UTC, and sleep starts 30 seconds before it. Waking 10
    // seconds later leaves 20 seconds on the countdown. Waking 3 seconds past the time still acts,
    // which passes only while LateToleranceMs is at least 3000. Waking the next morning reports a
    // miss and no action.
    const struct {
        const char* name;
        std::int64_t sleepMs;
        std::size_t actions;
        std::size_t missed;
    } rows[] = {
        {"asleep 13:29:30 until 08:00", 18 * HourMs + 30 * MinuteMs + 30000, 0, 1},
        {"asleep for 10 seconds", 10000, 1, 0},
        {"asleep past the time by 3 seconds", 33000, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The machine starts in the UTC zone at 13:00, so local and UTC times match.
        SimMachine machine(Zones::Utc(), At(2025, 6, 3, 13));
        SimProgram program(machine);
        program.Apply(OnDate(At(2025, 6, 3), 13, 30));
        program.At(Utc(2025, 6, 3, 13, 29) + 30000, SleepFor(row.sleepMs));
        program.RunUntil(Utc(2025, 6, 5, 0));
        ASSERT_EQ(program.actions.size(), row.actions);
        EXPECT_EQ(program.missed.size(), row.missed);
        for (const std::int64_t at : program.actions) {
            EXPECT_GE(at, Utc(2025, 6, 3, 13, 30));
            EXPECT_LE(at, Utc(2025, 6, 3, 13, 30) + LateToleranceMs);
        }
    }
}

// Three weeks across the spring change, each ticked day runs exactly once: with the program left
// running, and with a logon every morning and a log-off every night.
TEST(ScheduleTime, ThreeWeeksRunEachTickedDayOnce) {
    // Three masks: Thursday only, Monday and Thursday, and every day.
    const std::array<bool, 7> days[] = {Thu,
                                        {true, false, false, true, false, false, false},
                                        {true, true, true, true, true, true, true}};
    const std::int64_t start = Utc(2025, 3, 20, 7); // Thursday 08:00 CET
    // Three weeks, ending at 07:00 UTC on 10 April, which is 09:00 CEST.
    const std::int64_t end = start + 21 * 24 * HourMs;
    for (const auto& ticked : days) {
        for (const bool dailyLogons : {false, true}) {
            // The Monday, Thursday and Saturday flags are enough to tell the three masks apart in
            // the trace.
            SCOPED_TRACE(testing::Message() << "days " << ticked[0] << ticked[3] << ticked[5]
                                            << (dailyLogons ? ", daily logons" : ", left on"));
            SimMachine machine(Zones::Berlin(), FromMs(start));
            std::vector<std::int64_t> actions;
            std::size_t missed = 0;
            bool pending = false;
            std::vector<AutoStartMode> modes;
            const TScheduleInput input = Weekly(ticked, 22, 0);
            if (!dailyLogons) {
                SimProgram program(machine);
                program.Apply(input);
                program.RunUntil(end);
                actions = program.actions;
                missed = program.missed.size();
                modes = program.modes;
            } else {
                // Applied once; then each morning's logon start applies the stored schedule.
                for (std::int64_t day = start; day < end; day += 24 * HourMs) {
                    // realMs is never moved back. Each day's run starts at the later of that day's
                    // 07:00 UTC and where the previous run left the clock.
                    machine.realMs = std::max(machine.realMs, day);
                    SimProgram program(machine);
                    // A fresh program each day models a new logon. The restart flag is carried
                    // across, and the schedule is applied on the first day or whenever the flag is
                    // still set.
                    program.restartPending = pending;
                    if (day == start || pending)
                        program.Apply(input);
                    // The run ends at 22:30 UTC, which is 23:30 CET before the change and 00:30
                    // CEST after it. This is past 22:00 local in both cases.
                    program.RunUntil(day + 15 * HourMs + 30 * MinuteMs);
                    pending = program.restartPending;
                    actions.insert(actions.end(), program.actions.begin(), program.actions.end());
                    missed += program.missed.size();
                    modes.insert(modes.end(), program.modes.begin(), program.modes.end());
                }
            }
            EXPECT_EQ(missed, 0u);
            for (const AutoStartMode mode : modes)
                EXPECT_EQ(mode, AutoStartMode::Every);
            // Each action at 22:00 local on a ticked day, no day twice.
            std::map<TDateTime, int> perDay;
            for (const std::int64_t at : actions) {
                const TDateTime local = machine.zone(FromMs(at));
                ++perDay[DateOf(local)];
                // IsoWeekday counts Monday as 1, so minus one gives the mask index.
                EXPECT_TRUE(ticked[static_cast<std::size_t>(IsoWeekday(local) - 1)]);
                // 22:00 is 22/24 of a day; the allowed slack is 2 seconds.
                EXPECT_NEAR(TimeOf(local), 22.0 / 24, 2.0 / 86400);
            }
            std::size_t tickedDays = 0;
            // Counts ticked local dates from 20 March up to, but not including, 10 April. For
            // Thursday only, that is 20 and 27 March and 3 April.
            for (TDateTime d = DateOf(machine.zone(FromMs(start)));
                 d < DateOf(machine.zone(FromMs(end))); ++d)
                tickedDays += ticked[static_cast<std::size_t>(IsoWeekday(d) - 1)] ? 1 : 0;
            EXPECT_EQ(perDay.size(), tickedDays);
            EXPECT_EQ(actions.size(), tickedDays);
        }
    }
}

// The looks of an armed schedule: a minute at most apart until the warning is near, the warning
// within a second of its time, a countdown that shows the true seconds and never acts late.
TEST(ScheduleTime, LooksAndCountdownFollowTheTimeLeft) {
    // Far off, CheckDue looks again after a minute. Thirty seconds before the warning it looks
    // again 29 seconds later, and 1.5 seconds before it one second later. From WarningLeadMs down
    // to 1 ms it warns, and at zero or less it reports a miss.
    const struct {
        std::int64_t msLeft;
        DueStep step;
        unsigned nextLookMs;
    } looks[] = {
        {7 * 24 * HourMs, DueStep::Wait, 60000},
        {3 * MinuteMs, DueStep::Wait, 60000},
        {WarningLeadMs + 30000, DueStep::Wait, 29000},
        {WarningLeadMs + 1500, DueStep::Wait, 1000},
        {WarningLeadMs, DueStep::Warn, 0},
        {1, DueStep::Warn, 0},
        {0, DueStep::Missed, 0},
        {-HourMs, DueStep::Missed, 0},
    };
    for (const auto& row : looks) {
        const DueCheck check = CheckDue(row.msLeft);
        EXPECT_EQ(check.step, row.step) << row.msLeft;
        EXPECT_EQ(check.nextLookMs, row.nextLookMs) << row.msLeft;
    }
    // The seconds shown are rounded up and capped at 60: 59001 ms shows 60, and 59000 ms shows 59.
    // The countdown acts from zero down to exactly LateToleranceMs late, and anything later is a
    // miss.
    const struct {
        std::int64_t msLeft;
        int seconds;
        CountdownNext next;
    } counts[] = {
        {90000, 60, CountdownNext::Continue},
        {59001, 60, CountdownNext::Continue},
        {59000, 59, CountdownNext::Continue},
        {1, 1, CountdownNext::Continue},
        {0, 0, CountdownNext::Act},
        {-LateToleranceMs, 0, CountdownNext::Act},
        {-LateToleranceMs - 1, 0, CountdownNext::Missed},
    };
    for (const auto& row : counts) {
        const CountdownStep step = Countdown(row.msLeft);
        EXPECT_EQ(step.secondsLeft, row.seconds) << row.msLeft;
        EXPECT_EQ(step.next, row.next) << row.msLeft;
    }
}

// The hint's local time of a relative schedule follows the clock and the zone; a weekly one keeps
// its wall time. Disable stays in force across days; Abort skips one occurrence only.
TEST(ScheduleTime, KeeperFollowsChangesAndKeepsDisable) {
    // The machine starts at 10:00 UTC, so the action is due at 11:30 UTC. That shows as 13:30 CEST
    // in Berlin, 07:30 EDT in New York, and 08:30 once the clock is set an hour forward.
    SimMachine machine(Zones::Berlin(), At(2025, 6, 3, 10));
    SimProgram minutes(machine);
    minutes.Apply(Minutes(L"90"));
    EXPECT_EQ(DueLocalTime(*minutes.keeper.Due(), machine), At(2025, 6, 3, 13, 30));
    machine.zone = Zones::NewYork();
    EXPECT_EQ(DueLocalTime(*minutes.keeper.Due(), machine), At(2025, 6, 3, 7, 30));
    machine.clockSetMs = HourMs;
    EXPECT_EQ(DueLocalTime(*minutes.keeper.Due(), machine), At(2025, 6, 3, 8, 30));

    // Monday 2 June. With the schedule disarmed, the Tuesdays 3 and 10 June pass with neither an
    // action nor a miss. Due moves past them to 17 June 22:00 local.
    SimMachine weekly(Zones::Berlin(), At(2025, 6, 2, 10)); // Monday
    SimProgram program(weekly);
    program.Apply(Weekly(Tue, 22, 0));
    program.keeper.SetArmed(false);
    program.RunUntil(Utc(2025, 6, 11, 0));
    EXPECT_TRUE(program.actions.empty());
    EXPECT_TRUE(program.missed.empty());
    EXPECT_FALSE(program.keeper.Armed());
    EXPECT_EQ(program.keeper.Due()->local, At(2025, 6, 17, 22));
    // Undone: the next Tuesday runs. An abort (handled without running) skips that one only.
    program.keeper.SetArmed(true);
    // Handled without running counts as an abort. It skips 17 June, so the next due time is 24
    // June.
    program.keeper.Handled(weekly);
    EXPECT_TRUE(program.keeper.Armed());
    EXPECT_EQ(program.keeper.Due()->local, At(2025, 6, 24, 22));
    program.RunUntil(Utc(2025, 6, 25, 0));
    // 22:00 CEST on 24 June is 20:00 UTC.
    EXPECT_EQ(program.actions, std::vector<std::int64_t>{Utc(2025, 6, 24, 20) + 0});
}

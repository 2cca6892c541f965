// Postponing the current occurrence of an armed schedule, on a simulated machine.
#include "ScheduleInputs.h"
#include "SimProgram.h"

#include <gtest/gtest.h>

namespace {

// Milliseconds of a date and time taken as UTC, the unit the rows use for applying, stepping,
// ending and every expected action.
std::int64_t Utc(int y, int mo, int d, int h, int mi = 0, int s = 0) {
    return ToMs(At(y, mo, d, h, mi, s));
}

using Step = std::function<void(SimProgram&, SimMachine&)>;

// A step that postpones the current occurrence and fails the test if Postpone refuses.
Step PostponeBy(int minutes) {
    return [minutes](SimProgram& p, SimMachine&) { EXPECT_TRUE(p.Postpone(minutes)); };
}

} // namespace

// Only the occurrence at hand moves, by real minutes, from its warning or long before it; a
// weekly rule runs its next week as before; midnight and a daylight-saving change are crossed.
TEST(Postpone, MovesOnlyTheCurrentOccurrence) {
    // Each row applies one schedule at applyUtc, runs its steps at their instants and expects
    // exactly these actions by endUtc, all in UTC. Berlin is two hours ahead in June, so Tuesday
    // 23:55 local is 21:55 UTC; postponed by 10 at 21:54:30, it acts at 22:05 UTC, which is
    // Wednesday 00:05 local. On 30 March the 01:55 occurrence is 00:55 UTC, and ten real minutes
    // later is 01:05 UTC, already 03:05 summer time.
    const struct {
        const char* name;
        ZoneRule zone;
        TScheduleInput input;
        std::int64_t applyUtc;
        std::vector<std::pair<std::int64_t, Step>> steps;
        std::int64_t endUtc;
        std::vector<std::int64_t> actionsUtc;
    } rows[] = {
        {"30 minutes from now, by 10 in its warning",
         Zones::Berlin(),
         Minutes(L"30"),
         Utc(2025, 6, 3, 10),
         {{Utc(2025, 6, 3, 10, 29, 30), PostponeBy(10)}},
         Utc(2025, 6, 3, 14),
         {Utc(2025, 6, 3, 10, 40)}},
        {"by 60 from the tray long before, then by 10 and 30 in the warnings",
         Zones::Berlin(),
         Minutes(L"30"),
         Utc(2025, 6, 3, 10),
         {{Utc(2025, 6, 3, 10, 5), PostponeBy(60)},
          {Utc(2025, 6, 3, 11, 29, 30), PostponeBy(10)},
          {Utc(2025, 6, 3, 11, 39, 30), PostponeBy(30)}},
         Utc(2025, 6, 3, 14),
         {Utc(2025, 6, 3, 12, 10)}},
        {"weekly Tuesday 23:55, by 10 in its warning: Wednesday 00:05, then next Tuesday",
         Zones::Berlin(),
         Weekly(Tue, 23, 55),
         Utc(2025, 6, 2, 8),
         {{Utc(2025, 6, 3, 21, 54, 30), PostponeBy(10)}},
         Utc(2025, 6, 11, 0),
         {Utc(2025, 6, 3, 22, 5), Utc(2025, 6, 10, 21, 55)}},
        {"a date at 23:58, by 30: once, after midnight",
         Zones::Berlin(),
         OnDate(At(2025, 6, 3), 23, 58),
         Utc(2025, 6, 3, 8),
         {{Utc(2025, 6, 3, 21, 57, 30), PostponeBy(30)}},
         Utc(2025, 6, 5, 0),
         {Utc(2025, 6, 3, 22, 28)}},
        {"weekly Sunday 01:55 on the spring change, by 10: ten real minutes, 03:05 local",
         Zones::Berlin(),
         Weekly(Sun, 1, 55),
         Utc(2025, 3, 29, 10),
         {{Utc(2025, 3, 30, 0, 54, 30), PostponeBy(10)}},
         Utc(2025, 4, 7, 0),
         {Utc(2025, 3, 30, 1, 5), Utc(2025, 4, 5, 23, 55)}},
        {"weekly, moved from the tray, then disabled past the moved time: next week, no miss",
         Zones::Berlin(),
         Weekly(Tue, 22, 0),
         Utc(2025, 6, 2, 8),
         {{Utc(2025, 6, 3, 12), PostponeBy(30)},
          {Utc(2025, 6, 3, 13), [](SimProgram& p, SimMachine&) { p.keeper.SetArmed(false); }},
          {Utc(2025, 6, 4, 12),
           [](SimProgram& p, SimMachine& m) {
               // As the Disable command arms again.
               p.keeper.Refresh(m);
               p.keeper.SetArmed(true);
           }}},
         Utc(2025, 6, 11, 0),
         {Utc(2025, 6, 10, 20)}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The simulated clock starts at the moment the schedule is applied, in the row's zone.
        SimMachine machine(row.zone, FromMs(row.applyUtc));
        SimProgram program(machine);
        program.Apply(row.input);
        for (const auto& [at, step] : row.steps)
            program.At(at, [&program, step](SimMachine& m) { step(program, m); });
        program.RunUntil(row.endUtc);
        // No row may leave a missed occurrence, including the one disabled past its moved time.
        EXPECT_TRUE(program.missed.empty());
        ASSERT_EQ(program.actions.size(), row.actionsUtc.size());
        for (std::size_t i = 0; i < row.actionsUtc.size(); ++i) {
            // An action may come up to two seconds after its expected instant, but never before
            // it.
            const std::int64_t late = program.actions[i] - row.actionsUtc[i];
            EXPECT_GE(late, 0) << i;
            EXPECT_LE(late, 2000) << i;
        }
    }
}

TEST(Postpone, NeedsAnArmedSchedule) {
    SimMachine machine(Zones::Utc(), At(2025, 6, 3, 10));
    SimProgram program(machine);
    EXPECT_FALSE(program.Postpone(10)) << "never applied";
    program.Apply(Minutes(L"30"));
    program.keeper.SetArmed(false);
    EXPECT_FALSE(program.Postpone(10)) << "disabled";
    program.keeper.SetArmed(true);
    // Even an armed schedule refuses a postponement of zero minutes.
    EXPECT_FALSE(program.Postpone(0));
    ASSERT_TRUE(program.Postpone(10));
    // Thirty minutes from 10:00 are due at 10:30, and ten more make 10:40; the zone is UTC, so
    // local time equals it.
    EXPECT_EQ(DueLocalTime(*program.keeper.Due(), machine), At(2025, 6, 3, 10, 40));
}

// A wait for work has no time until its condition holds; from then on it moves like any other,
// and a wait disabled and armed again waits afresh.
TEST(Postpone, AWaitMovesOnceItsWorkIsDone) {
    SimMachine machine(Zones::Utc(), At(2025, 6, 3, 23, 50));
    ScheduleKeeper keeper;
    TScheduleInput wait = Minutes(L"5");
    wait.RelativeAction = rsProcessorIdle;
    keeper.Apply(wait, std::nullopt, true);
    // Until WorkDone, a wait has no due time and Postpone refuses.
    EXPECT_FALSE(keeper.Postpone(10, machine)) << "nothing is due while it waits";
    Deadline warningEnd;
    warningEnd.kind = Deadline::Kind::Elapsed;
    warningEnd.elapsedMs = machine.ElapsedMs() + 60000;
    keeper.WorkDone(warningEnd);
    ASSERT_TRUE(keeper.Postpone(10, machine));
    // The warning ends 60 seconds after 23:50, at 23:51, and ten more minutes cross midnight to
    // 00:01.
    EXPECT_EQ(DueLocalTime(*keeper.Due(), machine), At(2025, 6, 4, 0, 1));
    keeper.SetArmed(false);
    keeper.SetArmed(true);
    EXPECT_TRUE(keeper.Armed());
    // Arming again leaves the wait with no due time until its work is done once more.
    EXPECT_FALSE(keeper.Due().has_value());
}

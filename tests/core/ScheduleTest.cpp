/*
 * Tests ComputeSchedule and TryMinutesFromText against a fixed clock. Compute passes the old
 * action time, trigger time and pending flag to ComputeSchedule, which rewrites them. It also
 * records every autostart mode that ComputeSchedule asks for, and can make that request throw to
 * model a refused autostart. Table rows set a schedule, a moment and a starting pending flag, then
 * compare the modes, pending flag, action, trigger and outcome that result.
 */
#include "FakeClock.h"
#include "Schedule.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <cwchar>

namespace {

// The state ComputeSchedule rewrites, plus the autostart modes it requested and the outcome it
// returned. It starts at zero times, not pending, and Disarm.
struct Outcome {
    TDateTime action = 0;
    TDateTime trigger = 0;
    bool pending = false;
    std::vector<AutoStartMode> modes;
    ScheduleOutcome outcome = ScheduleOutcome::Disarm;
};

// The autostart stand-in keeps the pending flag as the real one does.
Outcome Compute(const TScheduleInput& in, const IClock& clock, Outcome r,
                bool failAutoStart = false) {
    // The mode is recorded before any throw, so a refused request still appears in modes. The
    // pending flag only changes when the request succeeds: Clear makes it false, and Once or Every
    // make it true.
    r.outcome = ComputeSchedule(in, clock, {r.action, r.trigger, r.pending}, [&](AutoStartMode m) {
        r.modes.push_back(m);
        if (failAutoStart)
            throw std::runtime_error("refused");
        r.pending = m != AutoStartMode::Clear;
    });
    return r;
}

// The start value is an int, so a value that matches none of rsNow, rsNextRestart and
// rsEveryRestart can be passed, as -1 is below.
TScheduleInput Relative(const wchar_t* minutes, int start) {
    TScheduleInput in;
    in.ScheduleType = skRelative;
    in.RelativeTime = minutes;
    in.RelativeAction = start;
    return in;
}

// These overloads take the time as a TDateTime, while the shared header's versions take an hour
// and a minute.
TScheduleInput Weekly(std::array<bool, 7> days, TDateTime time) {
    TScheduleInput in;
    in.ScheduleType = skWeekly;
    in.WeekDays = days;
    in.WeekTime = time;
    return in;
}

TScheduleInput OnDate(TDateTime date, TDateTime time) {
    TScheduleInput in;
    in.ScheduleType = skDate;
    in.SpecificDate = date;
    in.SpecificTime = time;
    return in;
}

// Index 0 is Monday and index 3 is Thursday; NoDay has no day ticked.
constexpr std::array<bool, 7> MonThu{true, false, false, true, false, false, false};
constexpr std::array<bool, 7> ThuOnly{false, false, false, true, false, false, false};
constexpr std::array<bool, 7> NoDay{};

using M = AutoStartMode;
using O = ScheduleOutcome;

} // namespace

// Example row "now 10": 10:00:20.500 plus 10 minutes gives the action 10:10:20.500. The trigger is
// one minute earlier with the milliseconds dropped, 10:09:20. Every row expects that same trigger
// rule. "$1E" counts as 30 minutes, giving 10:30:20.500. A Thursday-only schedule asked at 23:00
// on a Thursday moves to the next week, the 21st. A restart schedule that is not yet pending only
// requests autostart and disarms with a zero action.
TEST(Schedule, OutcomeTable) {
    const TDateTime thu = At(2024, 3, 14, 10, 0, 20, 500);
    const TDateTime wed = At(2024, 3, 13, 10);
    const struct {
        const char* name;
        TScheduleInput input;
        TDateTime now;
        bool pendingBefore;
        std::vector<AutoStartMode> modes;
        bool pendingAfter;
        TDateTime action;
        TDateTime trigger;
        ScheduleOutcome outcome;
    } rows[] = {
        {"now 10",
         Relative(L"10", rsNow),
         thu,
         true,
         {M::Clear},
         false,
         At(2024, 3, 14, 10, 10, 20, 500),
         At(2024, 3, 14, 10, 9, 20),
         O::Arm},
        {"now 1 minute",
         Relative(L"1", rsNow),
         thu,
         false,
         {M::Clear},
         false,
         At(2024, 3, 14, 10, 1, 20, 500),
         At(2024, 3, 14, 10, 0, 20),
         O::Arm},
        {"next restart, not pending",
         Relative(L"15", rsNextRestart),
         thu,
         false,
         {M::Once},
         true,
         0,
         WholeSecond(AddMinutes(0, -1)),
         O::Disarm},
        {"next restart, pending",
         Relative(L"15", rsNextRestart),
         At(2024, 3, 14, 8, 5, 3, 250),
         true,
         {},
         false,
         At(2024, 3, 14, 8, 20, 3, 250),
         At(2024, 3, 14, 8, 19, 3),
         O::Arm},
        {"every restart, not pending",
         Relative(L"15", rsEveryRestart),
         thu,
         false,
         {M::Every},
         true,
         0,
         WholeSecond(AddMinutes(0, -1)),
         O::Disarm},
        {"every restart, pending",
         Relative(L"$1E", rsEveryRestart),
         thu,
         true,
         {},
         true,
         At(2024, 3, 14, 10, 30, 20, 500),
         At(2024, 3, 14, 10, 29, 20),
         O::Arm},
        {"weekly, no day",
         Weekly(NoDay, At(1899, 12, 30, 22, 30)),
         thu,
         true,
         {M::Clear},
         false,
         0,
         WholeSecond(AddMinutes(0, -1)),
         O::Disarm},
        {"weekly, Thursday only, on Thursday",
         Weekly(ThuOnly, At(2000, 1, 1, 22, 30, 41, 123)),
         At(2024, 3, 14, 21),
         false,
         {M::Every},
         true,
         At(2024, 3, 14, 22, 30, 41, 123),
         At(2024, 3, 14, 22, 29, 41),
         O::Arm},
        {"weekly, Thursday only, on Wednesday",
         Weekly(ThuOnly, At(2000, 1, 1, 22, 30)),
         wed,
         false,
         {M::Every},
         true,
         At(2024, 3, 14, 22, 30),
         At(2024, 3, 14, 22, 29),
         O::Arm},
        {"weekly, Thursday only, on Thursday after the time",
         Weekly(ThuOnly, At(2000, 1, 1, 22, 30)),
         At(2024, 3, 14, 23),
         true,
         {M::Every},
         true,
         At(2024, 3, 21, 22, 30),
         At(2024, 3, 21, 22, 29),
         O::Arm},
        {"weekly, Mon+Thu at 21:00",
         Weekly(MonThu, At(2000, 1, 1, 22, 30)),
         At(2024, 3, 14, 21),
         false,
         {M::Every},
         true,
         At(2024, 3, 14, 22, 30),
         At(2024, 3, 14, 22, 29),
         O::Arm},
        {"weekly, Mon+Thu at 23:00",
         Weekly(MonThu, At(2000, 1, 1, 22, 30)),
         At(2024, 3, 14, 23),
         false,
         {M::Every},
         true,
         At(2024, 3, 18, 22, 30),
         At(2024, 3, 18, 22, 29),
         O::Arm},
        {"weekly, Mon+Thu on Wednesday",
         Weekly(MonThu, At(2000, 1, 1, 22, 30)),
         wed,
         false,
         {M::Every},
         true,
         At(2024, 3, 14, 22, 30),
         At(2024, 3, 14, 22, 29),
         O::Arm},
        {"date later",
         OnDate(At(2024, 3, 20), At(2000, 1, 1, 7)),
         thu,
         false,
         {M::Once},
         true,
         At(2024, 3, 20, 7),
         At(2024, 3, 20, 6, 59),
         O::Arm},
        {"date today, passed",
         OnDate(At(2024, 3, 14), At(2000, 1, 1, 7)),
         At(2024, 3, 14, 9),
         true,
         {M::Clear},
         false,
         At(2024, 3, 14, 7),
         At(2024, 3, 14, 6, 59),
         O::Disarm},
        {"date in the past",
         OnDate(At(2020, 1, 1), At(2000, 1, 1, 7)),
         thu,
         false,
         {M::Clear},
         false,
         At(2020, 1, 1, 7),
         At(2020, 1, 1, 6, 59),
         O::Disarm},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Outcome before;
        before.pending = row.pendingBefore;
        // A nonzero old action shows that the rows expecting 0 had ComputeSchedule write zero
        // rather than keep the old value.
        before.action = 123.0;
        const Outcome r = Compute(row.input, FakeClock(row.now), before);
        EXPECT_EQ(r.modes, row.modes);
        EXPECT_EQ(r.pending, row.pendingAfter);
        EXPECT_DOUBLE_EQ(r.action, row.action);
        EXPECT_DOUBLE_EQ(r.trigger, row.trigger);
        EXPECT_EQ(r.outcome, row.outcome);
    }
}

// With a start value that matches no mode, no autostart is requested and the pending flag stays
// set. The 11:00 action is kept, and the trigger is rebuilt from it as 10:59.
TEST(Schedule, NoRelativeStartKeepsTheOldActionTime) {
    const TDateTime now = At(2024, 3, 14, 10);
    Outcome before;
    before.action = At(2024, 3, 14, 11);
    before.pending = true;
    const Outcome r = Compute(Relative(L"10", -1), FakeClock(now), before);
    EXPECT_TRUE(r.modes.empty());
    EXPECT_TRUE(r.pending);
    EXPECT_EQ(r.action, At(2024, 3, 14, 11));
    EXPECT_EQ(r.trigger, At(2024, 3, 14, 10, 59));
    EXPECT_EQ(r.outcome, O::Arm);
}

// The request throws for any mode but Clear. Each row gives the action time expected after the
// throw: the restart and date rows keep the old 11:00, while the weekly rows already hold their
// new 22:30. In every row the trigger keeps its old value.
TEST(Schedule, FailedAutoStartKeepsWhatTheBranchAssigned) {
    Outcome before;
    before.action = At(2024, 3, 14, 11);
    before.trigger = At(2024, 3, 14, 10, 59);
    const struct {
        TScheduleInput input;
        TDateTime now;
        TDateTime actionAfter;
    } rows[] = {
        {Relative(L"15", rsNextRestart), At(2024, 3, 14, 21), At(2024, 3, 14, 11)},
        {Weekly(MonThu, At(2000, 1, 1, 22, 30)), At(2024, 3, 14, 21), At(2024, 3, 14, 22, 30)},
        {Weekly(ThuOnly, At(2000, 1, 1, 22, 30)), At(2024, 3, 13, 21), At(2024, 3, 14, 22, 30)},
        {OnDate(At(2024, 3, 20), At(2000, 1, 1, 7)), At(2024, 3, 14, 21), At(2024, 3, 14, 11)},
    };
    for (const auto& row : rows) {
        Outcome r = before;
        // This callback never sets the flag, so pending stays at the false it started with.
        EXPECT_ANY_THROW(r.outcome =
                             ComputeSchedule(row.input, FakeClock(row.now),
                                             {r.action, r.trigger, r.pending}, [](AutoStartMode m) {
                                                 if (m != AutoStartMode::Clear)
                                                     throw std::runtime_error("refused");
                                             }));
        EXPECT_EQ(r.action, row.actionAfter);
        EXPECT_EQ(r.trigger, before.trigger);
        EXPECT_FALSE(r.pending);
    }
}

// Leading spaces, a plus sign and the hex prefixes "$", "0x" and "x" are accepted, up to
// 2147483647. Refused text includes empty text, zero, negatives, trailing spaces, separators, a
// leading tab and anything larger. Accepted text must compute without throwing under every start
// mode. Refused text must throw UserError with MinutesRefused and request no autostart.
TEST(Schedule, MinuteTextThatIsNoCountIsRefusedBeforeAnythingChanges) {
    const struct {
        const wchar_t* text;
        std::optional<std::int64_t> minutes;
    } rows[] = {
        {L"90", 90},
        {L"  15", 15},
        {L"$1E", 30},
        {L"0x1E", 30},
        {L"x1e", 30},
        {L"+7", 7},
        {L"2147483647", 2147483647},
        {L"", std::nullopt},
        {L"90 ", std::nullopt},
        {L"1,440", std::nullopt},
        {L"1.5", std::nullopt},
        {L"abc", std::nullopt},
        {L"0", std::nullopt},
        {L"-5", std::nullopt},
        {L"$FFFFFFFF", std::nullopt},
        {L"2147483648", std::nullopt},
        {L"99999999999", std::nullopt},
        {L"\t15", std::nullopt},
    };
    for (const auto& row : rows) {
        // Each wide character is narrowed to a char for the trace message.
        SCOPED_TRACE(testing::Message() << std::string(row.text, row.text + wcslen(row.text)));
        EXPECT_EQ(TryMinutesFromText(row.text), row.minutes);
        for (const int start : {rsNow, rsNextRestart, rsEveryRestart}) {
            Outcome before;
            before.action = At(2024, 3, 14, 11);
            before.trigger = At(2024, 3, 14, 10, 59);
            // The pending flag starts set for the two restart modes and clear for Now.
            before.pending = start != rsNow;
            if (row.minutes) {
                EXPECT_NO_THROW(
                    Compute(Relative(row.text, start), FakeClock(At(2024, 3, 14, 10)), before));
                continue;
            }
            // r is only overwritten if Compute returns, so after a throw it still holds the
            // starting state.
            Outcome r = before;
            try {
                r = Compute(Relative(row.text, start), FakeClock(At(2024, 3, 14, 10)), before);
                // Getting here means the refused text was accepted.
                ADD_FAILURE() << "accepted";
            } catch (const UserError& e) {
                EXPECT_EQ(e.Message(), MinutesRefused);
            }
            EXPECT_TRUE(r.modes.empty());
            EXPECT_EQ(r.action, before.action);
            EXPECT_EQ(r.pending, before.pending);
        }
    }
}

// The schedule with no window: what users and scripts do, against its states and the saved file.
#include "CommandServer.h"
#include "FormFixture.h"
#include "TestFiles.h"

#include <string>

namespace {

constexpr double SecsPerDay = 86400.0;
constexpr double MinsPerDay = 1440.0;

// What the schedule showed, in order.
class RecordingView : public ISchedulerView {
public:
    int shown = 0;
    std::vector<WarningInfo> warnings;
    int closed = 0;
    std::vector<std::wstring> balloons;
    void ScheduleShown() override { ++shown; }
    void HintChanged() override {}
    void OpenWarning(const WarningInfo& w) override { warnings.push_back(w); }
    void CloseWarning() override { ++closed; }
    void Balloon(const std::wstring&, const std::wstring& text) override {
        balloons.push_back(text);
    }
    void ShowReading(int, const std::wstring&) override {}
};

class SchedulerModel : public FormFixture {
public:
    RecordingView view;

    std::unique_ptr<Scheduler> Make(OfferedActions offered = {0, 1, 2, 3}) {
        auto m = std::make_unique<Scheduler>(Services());
        m->SetView(&view);
        m->SetOffered(std::move(offered));
        return m;
    }

    // "In `minutes` minutes" with the given action.
    static TSettings In(const Scheduler& m, int minutes, std::uint8_t action = ActionTurnOff,
                        bool graceful = false) {
        TSettings s = m.Settings();
        s.Action = action;
        s.Graceful = graceful;
        s.Schedule.ScheduleType = skRelative;
        s.Schedule.RelativeAction = rsNow;
        s.Schedule.RelativeTime = std::to_wstring(minutes);
        return s;
    }

    // Moves the clock to the warning of an armed schedule and looks.
    void ToWarning(Scheduler& m) {
        clock->now = m.FTriggerTime + 0.2 / SecsPerDay;
        m.TimerTimer();
    }

    std::string File() { return Narrow(FileText(SettingsPath())); }
};

constexpr UINT Forced = 0x8 | 0x4;
constexpr UINT AsksPrograms = 0x8 | 0x10;

} // namespace

// Each way out of a countdown, and what runs after it: the action by its code, with graceful
// only for the schedule it was asked with.
TEST_F(SchedulerModel, OperationSequences) {
    struct Row {
        const char* name;
        std::function<void(SchedulerModel&, Scheduler&)> steps;
        bool armedAfter;
        std::vector<UINT> exits;
        int closedWarnings;
    };
    const std::vector<Row> rows = {
        {"the countdown ends: the action runs, forced",
         [](SchedulerModel& t, Scheduler& m) {
             m.Apply(In(m, 10));
             t.ToWarning(m);
             m.WarningEnded(WarningEnd::Act);
         },
         false,
         {Forced},
         0},
        {"graceful asked once by a script asks programs to close",
         [](SchedulerModel& t, Scheduler& m) {
             m.Apply(In(m, 10), true);
             t.ToWarning(m);
             m.WarningEnded(WarningEnd::Act);
         },
         false,
         {AsksPrograms},
         0},
        {"graceful does not outlive a cancel and a later Apply",
         [](SchedulerModel& t, Scheduler& m) {
             m.Apply(In(m, 10), true);
             EXPECT_TRUE(m.Cancel());
             m.Apply(In(m, 10));
             t.ToWarning(m);
             m.WarningEnded(WarningEnd::Act);
         },
         false,
         {Forced},
         0},
        {"graceful does not outlive Disable and Enable",
         [](SchedulerModel& t, Scheduler& m) {
             m.Apply(In(m, 10), true);
             m.SetDisabled(true);
             m.SetDisabled(false);
             t.ToWarning(m);
             m.WarningEnded(WarningEnd::Act);
         },
         false,
         {Forced},
         0},
        {"the stored graceful setting applies to every schedule",
         [](SchedulerModel& t, Scheduler& m) {
             m.Apply(In(m, 10, ActionRestart, true));
             t.ToWarning(m);
             m.WarningEnded(WarningEnd::Act);
         },
         false,
         {0x2 | 0x10},
         0},
        {"Disable during the countdown ends it as Abort: nothing runs at zero",
         [](SchedulerModel& t, Scheduler& m) {
             m.Apply(In(m, 10));
             t.ToWarning(m);
             m.SetDisabled(true);
             EXPECT_FALSE(m.WarningOpen());
             m.WarningEnded(WarningEnd::Act);
         },
         false,
         {},
         1},
        {"Cancel during the countdown aborts it",
         [](SchedulerModel& t, Scheduler& m) {
             m.Apply(In(m, 10));
             t.ToWarning(m);
             EXPECT_TRUE(m.Cancel());
             m.WarningEnded(WarningEnd::Act);
             EXPECT_FALSE(m.Cancel());
         },
         false,
         {},
         1},
        {"Postpone during the countdown closes it and warns again later",
         [](SchedulerModel& t, Scheduler& m) {
             m.Apply(In(m, 10));
             t.ToWarning(m);
             EXPECT_TRUE(m.Postpone(10));
             m.WarningEnded(WarningEnd::Act);
             EXPECT_TRUE(m.Armed());
             t.ToWarning(m);
             EXPECT_EQ(t.view.warnings.size(), 2u);
             m.WarningEnded(WarningEnd::Act);
         },
         false,
         {Forced},
         1},
        {"a missed countdown runs nothing and says so",
         [](SchedulerModel& t, Scheduler& m) {
             m.Apply(In(m, 10));
             t.ToWarning(m);
             m.WarningEnded(WarningEnd::Missed);
             EXPECT_EQ(t.view.balloons.size(), 1u);
         },
         false,
         {},
         0},
        {"a script's Do it now is a schedule from now's end",
         [](SchedulerModel&, Scheduler& m) {
             m.Apply(In(m, 10));
             m.ExecuteAction(ActionRestart);
         },
         false,
         {0x2 | 0x4},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        power->exitFlags.clear();
        view = {};
        clock->now = 45365.5;
        auto m = Make();
        m->LoadSettings();
        row.steps(*this, *m);
        EXPECT_EQ(m->Armed(), row.armedAfter);
        EXPECT_EQ(power->exitFlags, row.exits);
        EXPECT_EQ(view.closed, row.closedWarnings);
    }
}

// The action is kept by its code: on a computer without standby the file holds its place in
// the shorter list, and it reads back as the same action.
TEST_F(SchedulerModel, TheActionIsKeptByItsCodeWhateverTheListHolds) {
    WriteSettings(
        "[SHORTCUT KEYS]\r\nStatus=10001\r\nShutdown=16468\r\n[UI]\r\nWeekDays=1010100\r\n");
    auto m = Make({0, 1, 3});
    m->LoadSettings();
    m->Apply(In(*m, 30, ActionHibernate));
    EXPECT_NE(File().find("Action=2\r\n"), std::string::npos) << File();
    EXPECT_EQ(m->StatusText(200).rfind(L"Hibernate is scheduled", 0), 0u) << m->StatusText(200);
    // The keys no schedule touches are kept as they were.
    EXPECT_NE(File().find("Status=10001\r\n"), std::string::npos) << File();
    EXPECT_NE(File().find("Shutdown=16468\r\n"), std::string::npos) << File();
    EXPECT_NE(File().find("WeekDays=1010100\r\n"), std::string::npos) << File();

    auto again = Make({0, 1, 3});
    again->LoadSettings();
    EXPECT_EQ(again->Settings().Action, ActionHibernate);
    // An action this computer lacks is refused, changing nothing.
    EXPECT_THROW(again->Apply(In(*again, 5, ActionStandby)), UserError);
    EXPECT_FALSE(again->Armed());
}

// A file held by another program past the wait is reported, and never saved over: Apply arms
// and says the file is left as it is.
TEST_F(SchedulerModel, AFileThatCouldNotBeReadIsNeverSavedOver) {
    WriteSettings("[UI]\r\nAction=1\r\nWeekDays=1111100\r\n");
    const std::string before = File();
    const HANDLE held =
        CreateFileW(SettingsPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    auto m = Make();
    EXPECT_THROW(m->LoadSettings(), UserError);
    CloseHandle(held);
    EXPECT_FALSE(m->SettingsLoaded());
    try {
        m->Apply(In(*m, 10));
        ADD_FAILURE() << "no word that the file was left alone";
    } catch (const UserError& e) {
        EXPECT_NE(e.Message().find(L"left as it is"), std::wstring::npos);
    }
    EXPECT_TRUE(m->Armed());
    EXPECT_EQ(File(), before);
    m->LeaveForUpgrade();
    EXPECT_EQ(File(), before);
}

// Setup ends the copy to replace it: an armed "in N minutes" schedule is taken up by the new
// copy for the time that is left, or reported missed when its time passed meanwhile.
TEST_F(SchedulerModel, WhatIsArmedSurvivesAnUpgrade) {
    auto old = Make();
    old->LoadSettings();
    old->Apply(In(*old, 30, ActionRestart), true);
    const TDateTime due = old->FActionTime;
    old->LeaveForUpgrade();
    old.reset();

    clock->now += 2.0 / MinsPerDay;
    auto next = Make();
    next->LoadSettings();
    next->Start();
    ASSERT_TRUE(next->Armed());
    EXPECT_NEAR(next->FActionTime, due, 1.0 / SecsPerDay);
    EXPECT_EQ(File().find("LeftArmed"), std::string::npos) << "taken up once";
    ToWarning(*next);
    ASSERT_EQ(view.warnings.size(), 1u);
    EXPECT_EQ(view.warnings[0].Action, ActionRestart);
    EXPECT_TRUE(view.warnings[0].AsksPrograms) << "graceful travels with it";

    // Left again, and its time passes before the new copy starts.
    next->LeaveForUpgrade();
    next.reset();
    clock->now += 1.0;
    auto late = Make();
    late->LoadSettings();
    late->Start();
    EXPECT_FALSE(late->Armed());
    EXPECT_EQ(view.balloons.size(), 1u);
    // A plain logon start finds nothing left.
    auto logon = Make();
    logon->LoadSettings();
    logon->Start();
    EXPECT_FALSE(logon->Armed());
    EXPECT_EQ(view.balloons.size(), 1u);
}

// A scheduling command applies the stored settings with its own changes, and an Apply error
// answers 1 with its message even while an older schedule stays armed.
TEST_F(SchedulerModel, CommandsApplyTheStoredSettingsWithTheirOwnChanges) {
    WriteSettings("[UI]\r\nWeekDays=0000011\r\nGraceful=0\r\n[SHORTCUT KEYS]\r\nStatus=1\r\n");
    auto m = Make();
    m->LoadSettings();
    TScriptCommand c;
    c.Verb = CommandVerb::Act;
    c.Action = ActionHibernate;
    c.When = WhenKind::In;
    c.Minutes = 45;
    const CommandOutcome armed = RunScriptCommand(*m, c);
    EXPECT_EQ(armed.Reply.ExitCode, ceDone);
    EXPECT_EQ(m->Settings().Action, ActionHibernate);
    EXPECT_NE(File().find("WeekDays=0000011\r\n"), std::string::npos) << File();
    EXPECT_NE(File().find("Status=10000\r\n"), std::string::npos) << File();

    c.When = WhenKind::Closed;
    c.Program = L"C:\\nowhere\\absent.exe";
    const CommandOutcome refused = RunScriptCommand(*m, c);
    EXPECT_EQ(refused.Reply.ExitCode, ceNothingArmed);
    EXPECT_FALSE(refused.Reply.Text.empty());
    EXPECT_TRUE(m->Armed()) << "the older schedule stays";
}

// A sleeping computer that will not be woken is said at an Apply, once for each reason.
TEST_F(SchedulerModel, ApplySaysOnceWhenASleepingComputerWillNotBeWoken) {
    auto m = Make();
    m->LoadSettings();
    EXPECT_FALSE(m->Apply(In(*m, 30), false)) << "wake timers allowed";
    wake->setting = {true, WakeTimers::Disabled};
    const auto said = m->Apply(In(*m, 30), false);
    ASSERT_TRUE(said);
    EXPECT_EQ(*said, L"A sleeping computer will not be woken for the action: \"Allow wake "
                     L"timers\" is disabled in the power plan when on battery.");
    EXPECT_FALSE(m->Apply(In(*m, 40), false)) << "said once";
    EXPECT_FALSE(m->Apply(In(*m, 40, ActionStandby), false)) << "standby wakes nothing";
    wake->setting = {false, WakeTimers::ImportantOnly};
    EXPECT_TRUE(m->Apply(In(*m, 40), false)) << "another reason";
    wake->setting = {};
    wake->refuseTimer = true;
    const auto refused = m->Apply(In(*m, 50), false);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->rfind(L"A sleeping computer will not be woken for the action: Windows "
                             L"refused the wake timer: ",
                             0),
              0u)
        << testing::PrintToString(*refused);
    EXPECT_TRUE(m->Armed()) << "armed for a computer that stays awake";
}

// Woken late from a slow resume, 90 s before the action: the countdown still opens on time and
// the action runs.
TEST_F(SchedulerModel, AResumeNinetySecondsBeforeTheActionStillWarnsAndActs) {
    auto m = Make();
    m->LoadSettings();
    m->Apply(In(*m, 30), false);
    const TDateTime action = m->FActionTime;
    clock->now = action - 90.0 / SecsPerDay;
    m->Resumed();
    EXPECT_TRUE(view.warnings.empty()) << "its minute has not come";
    clock->now = action - 59.5 / SecsPerDay;
    m->TimerTimer();
    ASSERT_EQ(view.warnings.size(), 1u);
    clock->now = action;
    m->WarningEnded(WarningEnd::Act);
    EXPECT_EQ(power->exitFlags, (std::vector<UINT>{Forced}));
    EXPECT_TRUE(view.balloons.empty());
}

// A missed or refused action stays in the hint and the status until the next Apply or use of
// the menu; a balloon alone may go unseen.
TEST_F(SchedulerModel, AMissedOrRefusedActionIsShownUntilSeen) {
    auto m = Make();
    m->LoadSettings();
    m->Apply(In(*m, 30), false);
    clock->now = m->FActionTime + 1.0 / MinsPerDay;
    m->TimerTimer();
    const std::wstring missed = m->LastFailure();
    EXPECT_EQ(missed.rfind(L"The scheduled action was missed: it was due on ", 0), 0u);
    EXPECT_EQ(m->StatusText(TrayIcon::MaxHint), missed + L"\nNo schedule is set for today");
    TScriptCommand status;
    status.Verb = CommandVerb::Status;
    EXPECT_EQ(RunScriptCommand(*m, status).Reply,
              (TCommandReply{ceNothingArmed, missed + L"\nNothing is armed."}));
    m->Acknowledge();
    EXPECT_EQ(m->StatusText(TrayIcon::MaxHint), L"No schedule is set for today");

    power->requestsSucceed = false;
    m->Apply(In(*m, 30), false);
    ToWarning(*m);
    EXPECT_THROW(m->WarningEnded(WarningEnd::Act), UserError);
    EXPECT_EQ(m->LastFailure().rfind(L"Windows refused to turn off the computer", 0), 0u)
        << testing::PrintToString(m->LastFailure());
    m->Apply(In(*m, 30), false);
    EXPECT_TRUE(m->LastFailure().empty()) << "the next Apply";
}

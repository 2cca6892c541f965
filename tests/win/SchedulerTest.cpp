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
    // Applied between two seconds: the new copy's time is the one the user was told.
    clock->now += 0.1 / SecsPerDay;
    auto old = Make();
    old->LoadSettings();
    old->Apply(In(*old, 30, ActionRestart), true);
    const TDateTime due = old->FActionTime;
    const std::int64_t leftMs = MsUntilDue(*old->FSchedule.Due(), *clock);
    old->LeaveForUpgrade();
    old.reset();

    clock->now += 2.0 / MinsPerDay;
    auto next = Make();
    next->LoadSettings();
    next->Start();
    ASSERT_TRUE(next->Armed());
    EXPECT_NEAR(next->FActionTime, due, 1.0 / SecsPerDay);
    ASSERT_TRUE(next->FSchedule.Due());
    EXPECT_EQ(MsUntilDue(*next->FSchedule.Due(), *clock), leftMs - 2 * 60000);
    EXPECT_EQ(File().find("LeftArmed"), std::string::npos) << "taken up once";

    // An earlier copy left the time to the second only ("...T12:32:00Z"): taken up all the same.
    next->LeaveForUpgrade();
    next.reset();
    std::string left = File();
    const std::size_t ms = left.find('.', left.find("LeftArmed="));
    ASSERT_NE(ms, std::string::npos) << left;
    WriteSettings(left.erase(ms, 4));
    next = Make();
    next->LoadSettings();
    next->Start();
    ASSERT_TRUE(next->Armed()) << left;
    EXPECT_EQ(MsUntilDue(*next->FSchedule.Due(), *clock), leftMs - 2 * 60000 - 100);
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

// Lock and display off are scheduled like any action and run through the power seam, with no
// wake timer and no privilege; Turn Off keeps its wake timer.
TEST_F(SchedulerModel, LockAndDisplayOffRunThroughThePowerSeamWithoutWaking) {
    const struct {
        std::uint8_t action;
        bool wakes;
        int locks;
        int displayOffs;
        const wchar_t* warned;
    } rows[] = {
        {ActionLock, false, 1, 0, L"Lock"},
        {ActionDisplayOff, false, 0, 1, L"Turn off display"},
        {ActionTurnOff, true, 0, 0, L"Turn Off"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.warned)));
        view = {};
        power->locks = power->displayOffs = 0;
        power->exitFlags.clear();
        clock->now = 45365.5;
        auto m = Make({0, 1, 2, 3, ActionLock, ActionDisplayOff});
        m->LoadSettings();
        m->Apply(In(*m, 10, row.action));
        EXPECT_EQ(wake->wakeAt.has_value(), row.wakes);
        EXPECT_EQ(m->StatusText(200).rfind(std::wstring(row.warned) + L" is scheduled on ", 0), 0u);
        ToWarning(*m);
        ASSERT_EQ(view.warnings.size(), 1u);
        EXPECT_EQ(view.warnings[0].ActionName, row.warned);
        EXPECT_FALSE(view.warnings[0].AsksPrograms && row.action != ActionTurnOff);
        m->WarningEnded(WarningEnd::Act);
        EXPECT_EQ(power->locks, row.locks);
        EXPECT_EQ(power->displayOffs, row.displayOffs);
        EXPECT_EQ(power->exitFlags.size(), row.action == ActionTurnOff ? 1u : 0u);
    }
    // A refusal says what was refused, in Windows' words.
    power->requestsSucceed = false;
    auto m = Make({0, 1, 2, 3, ActionLock, ActionDisplayOff});
    try {
        m->ExecuteAction(ActionLock);
        ADD_FAILURE() << "a refused lock reported as done";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message().rfind(L"Windows refused to lock the computer: ", 0), 0u)
            << testing::PrintToString(e.Message());
    }
}

// "Action" keeps its meaning for every value an older file can hold; the new actions stand
// beside it, as -1 with their name.
TEST_F(SchedulerModel, StoredActionsReadAsBeforeAndTheNewOnesByName) {
    const OfferedActions all{0, 1, 2, 3, ActionLock, ActionDisplayOff};
    const OfferedActions noStandby{0, 1, 3, ActionLock, ActionDisplayOff};
    const struct {
        const char* ui;
        const OfferedActions* offered;
        std::uint8_t action;
    } rows[] = {
        {"Action=2\r\n", &all, ActionStandby},
        {"Action=3\r\n", &all, ActionHibernate},
        {"Action=2\r\n", &noStandby, ActionHibernate},
        // Out of the list: the first action, as before, never a new one.
        {"Action=3\r\n", &noStandby, ActionTurnOff},
        {"Action=4\r\n", &all, ActionTurnOff},
        {"Action=5\r\n", &all, ActionTurnOff},
        {"Action=-1\r\n", &all, ActionTurnOff},
        {"Action=abc\r\n", &all, ActionTurnOff},
        {"Action=-1\r\nActionName=Lock\r\n", &all, ActionLock},
        {"Action=-1\r\nActionName=displayoff\r\n", &noStandby, ActionDisplayOff},
        {"Action=-1\r\nActionName=Sleep\r\n", &all, ActionTurnOff},
        // The name counts only beside -1: an older copy that chose another action wins.
        {"Action=1\r\nActionName=Lock\r\n", &all, ActionRestart},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ui);
        WriteSettings(std::string("[UI]\r\n") + row.ui);
        auto m = Make(*row.offered);
        m->LoadSettings();
        EXPECT_EQ(m->Settings().Action, row.action);
    }

    WriteSettings("[UI]\r\nAction=1\r\n");
    auto m = Make(noStandby);
    m->LoadSettings();
    m->Apply(In(*m, 10, ActionDisplayOff));
    EXPECT_NE(File().find("[UI]\r\nAction=-1\r\n"), std::string::npos) << File();
    EXPECT_NE(File().find("ActionName=DisplayOff\r\n"), std::string::npos) << File();
    m->Apply(In(*m, 10, ActionHibernate));
    EXPECT_NE(File().find("Action=2\r\n"), std::string::npos) << File();
    EXPECT_EQ(File().find("ActionName"), std::string::npos) << File();
}

// The program run first: started when the countdown ends, as written, in its own folder; the
// action follows its end or its minutes, and a failure acts or holds as the box says. The hint
// and /status say so meanwhile, and the computer is kept awake.
TEST_F(SchedulerModel, RunFirstRunsBeforeTheActionAndItsFailureActsOrHoldsAsTheBoxSays) {
    const std::wstring line = L"\"C:\\My Tools\\backup.exe\" /quiet \"D:\\a b\"";
    const struct {
        const char* name;
        bool mustSucceed;
        std::uint32_t refuseWith;
        std::optional<std::uint32_t> exitCode; // empty: still running when its minutes are up
        bool acts;
        const wchar_t* balloon; // the start of the only balloon; null: none
    } rows[] = {
        {"ends with 0", false, 0, 0u, true, nullptr},
        {"ends with 0, box ticked", true, 0, 0u, true, nullptr},
        {"ends with 3", false, 0, 3u, true, nullptr},
        {"ends with 3, box ticked: held back", true, 0, 3u, false,
         L"backup.exe ended with code 3, so Turn Off is held back."},
        {"still running after its minutes", true, 0, std::nullopt, true, nullptr},
        {"cannot start", false, ERROR_FILE_NOT_FOUND, std::nullopt, true,
         L"backup.exe could not be started. "},
        {"cannot start, box ticked: held back", true, ERROR_FILE_NOT_FOUND, std::nullopt, false,
         L"backup.exe could not be started, so Turn Off is held back. "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        view = {};
        power->exitFlags.clear();
        programs->started.clear();
        programs->refuseWith = row.refuseWith;
        clock->now = 45365.5;
        auto m = Make();
        m->LoadSettings();
        TSettings s = In(*m, 10);
        s.RunFirst = line;
        s.RunFirstMinutes = 3;
        s.RunFirstMustSucceed = row.mustSucceed;
        m->Apply(s);
        EXPECT_TRUE(programs->started.empty()) << "not before the countdown ends";
        ToWarning(*m);
        m->WarningEnded(WarningEnd::Act);
        ASSERT_EQ(programs->started.size(), 1u);
        EXPECT_EQ(programs->started[0].program, L"C:\\My Tools\\backup.exe");
        EXPECT_EQ(programs->started[0].folder, L"C:\\My Tools\\");
        EXPECT_EQ(programs->started[0].commandLine, line);
        if (row.refuseWith == 0) {
            EXPECT_TRUE(power->exitFlags.empty()) << "the action waits for the program";
            EXPECT_TRUE(m->RunningFirst());
            EXPECT_TRUE(wake->awake);
            EXPECT_EQ(m->StatusText(127),
                      L"Turn Off is due, running backup.exe first (in 3 min at most)");
            const CommandOutcome status = RunScriptCommand(*m, [] {
                TScriptCommand c;
                c.Verb = CommandVerb::Status;
                return c;
            }());
            EXPECT_EQ(status.Reply.ExitCode, ceDone);
            EXPECT_NE(status.Reply.Text.find(L"running backup.exe first"), std::wstring::npos);
            EXPECT_EQ(m->LookIntervalMs(), std::optional<unsigned>(1000));
            // A look while it runs, inside its minutes, changes nothing.
            clock->now += 2.0 / MinsPerDay;
            m->TimerTimer();
            EXPECT_TRUE(m->RunningFirst());
            if (row.exitCode)
                *programs->exitCode = *row.exitCode;
            else
                clock->now += 1.01 / MinsPerDay;
            m->TimerTimer();
        }
        EXPECT_FALSE(m->RunningFirst());
        EXPECT_FALSE(wake->awake);
        EXPECT_EQ(power->exitFlags.size(), row.acts ? 1u : 0u);
        if (row.balloon) {
            ASSERT_EQ(view.balloons.size(), 1u);
            EXPECT_EQ(view.balloons[0].rfind(row.balloon, 0), 0u)
                << testing::PrintToString(view.balloons[0]);
        } else {
            EXPECT_TRUE(view.balloons.empty());
        }
        // An action held back stays in the hint until seen, as a missed one does.
        const std::wstring held = row.acts ? L"" : m->LastFailure() + L"\n";
        EXPECT_EQ(row.acts, m->LastFailure().empty());
        EXPECT_EQ(m->StatusText(127), held + L"No schedule is set for today");
        EXPECT_FALSE(m->LookIntervalMs().has_value());
    }
}

// Only the end of a countdown runs the program: the tray's and the shortcuts' actions run at
// once. /cancel calls off the action that waits for it; a command's /first replaces the stored
// program for its own schedule only.
TEST_F(SchedulerModel, RunFirstOnlyAfterACountdownAndACommandsFirstOnlyForItsSchedule) {
    auto m = Make({0, 1, 2, 3, ActionLock, ActionDisplayOff});
    m->LoadSettings();
    TSettings s = In(*m, 10);
    s.RunFirst = L"C:\\Tools\\backup.exe";
    m->Apply(s);
    m->ExecuteAction(ActionRestart);
    EXPECT_TRUE(programs->started.empty());
    EXPECT_EQ(power->exitFlags.size(), 1u);

    m->Apply(s);
    ToWarning(*m);
    m->WarningEnded(WarningEnd::Act);
    ASSERT_TRUE(m->RunningFirst());
    TScriptCommand cancel;
    cancel.Verb = CommandVerb::Cancel;
    EXPECT_EQ(RunScriptCommand(*m, cancel).Reply.Text,
              L"The action is cancelled; the program run first goes on.");
    EXPECT_FALSE(m->RunningFirst());
    *programs->exitCode = 0;
    m->TimerTimer();
    EXPECT_EQ(power->exitFlags.size(), 1u) << "cancelled";

    TScriptCommand c;
    c.Verb = CommandVerb::Act;
    c.Action = ActionLock;
    c.When = WhenKind::In;
    c.Minutes = 5;
    c.First = L"\"C:\\Once\\o.exe\" -x";
    EXPECT_EQ(RunScriptCommand(*m, c).Reply.ExitCode, ceDone);
    EXPECT_EQ(m->Settings().RunFirst, L"C:\\Tools\\backup.exe") << "not stored";
    EXPECT_EQ(File().find("Once"), std::string::npos) << File();
    ToWarning(*m);
    m->WarningEnded(WarningEnd::Act);
    ASSERT_EQ(programs->started.size(), 2u);
    EXPECT_EQ(programs->started[1].commandLine, L"\"C:\\Once\\o.exe\" -x");
    *programs->exitCode = 0;
    m->TimerTimer();
    EXPECT_EQ(power->locks, 1);

    // The next Apply runs the stored program again.
    m->Apply(s);
    ToWarning(*m);
    m->WarningEnded(WarningEnd::Act);
    ASSERT_EQ(programs->started.size(), 3u);
    EXPECT_EQ(programs->started[2].commandLine, L"C:\\Tools\\backup.exe");

    // "/now" with "/first" runs it first too; a bare name is refused with exit code 2.
    c.When = WhenKind::Now;
    c.First = L"backup.exe";
    EXPECT_EQ(RunScriptCommand(*m, c).Reply.ExitCode, ceBadArguments);
    c.First = L"C:\\Now\\n.exe";
    const CommandOutcome now = RunScriptCommand(*m, c);
    EXPECT_EQ(now.Reply.Text, L"Lock after running n.exe first.");
    now.Then();
    EXPECT_EQ(programs->started.back().commandLine, L"C:\\Now\\n.exe");
    EXPECT_EQ(power->locks, 1) << "waits for n.exe";
}

// Bad settings of the program run first read as their defaults; a line that names no program
// by its full path is refused at Apply, changing nothing.
TEST_F(SchedulerModel, RunFirstSettingsReadBackAndBadOnesAreDefaultsOrRefused) {
    WriteSettings("[UI]\r\nRunFirst=\"\"C:\\My Tools\\b.exe\"\"\r\nRunFirstMinutes=0\r\n"
                  "RunFirstMustSucceed=yes\r\n");
    auto m = Make();
    m->LoadSettings();
    EXPECT_EQ(m->Settings().RunFirst, L"\"C:\\My Tools\\b.exe\"");
    EXPECT_EQ(m->Settings().RunFirstMinutes, 5);
    EXPECT_FALSE(m->Settings().RunFirstMustSucceed);

    TSettings s = In(*m, 10);
    s.RunFirstMinutes = 1440;
    s.RunFirstMustSucceed = true;
    m->Apply(s);
    EXPECT_NE(File().find("RunFirst=\"\"C:\\My Tools\\b.exe\"\"\r\nRunFirstMinutes=1440\r\n"
                          "RunFirstMustSucceed=1\r\n"),
              std::string::npos)
        << File();
    auto again = Make();
    again->LoadSettings();
    EXPECT_EQ(again->Settings().RunFirst, L"\"C:\\My Tools\\b.exe\"");
    EXPECT_EQ(again->Settings().RunFirstMinutes, 1440);

    const std::string before = File();
    s.RunFirst = L"backup.exe /q";
    EXPECT_THROW(again->Apply(In(*again, 30), false, L"bin\\x.exe"), UserError);
    EXPECT_THROW(again->Apply(s), UserError);
    EXPECT_EQ(File(), before);
}

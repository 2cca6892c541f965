// Commands handed over by a later start: the controls they set, what they arm, their answers,
// and the message they come in.
#include "FormFixture.h"
#include "KeyInput.h"
#include "TestFiles.h"
#include "UiSteps.h"

#include "CommandMessage.h"
#include "CommandParser.h"
#include "RunningPrograms.h"
#include "WorkSampler.h"
#include "WarningForm.h"

#include <variant>

namespace {

// Builds a full command line with a program name in front, parses it and expects a script command.
// On any other result the expectation fails, and a default command is returned so that the test
// goes on.
TScriptCommand Parsed(const std::wstring& arguments) {
    const auto parsed = ParseCommandLine(L"zelvora.exe " + arguments);
    const auto* command = std::get_if<TScriptCommand>(&parsed);
    EXPECT_NE(command, nullptr) << testing::PrintToString(arguments);
    return command ? *command : TScriptCommand{};
}

// The test clock stands at 2024-03-14 12:00, a Thursday.
constexpr TDateTime Today = 45365;

} // namespace

// Every command is parsed exactly as a later start's command line would be and handed to the
// form's RunCommand, whose reply carries the exit code and the answer text.
class Commands : public FormFixture {
protected:
    TCommandReply Run(TformOption& f, const std::wstring& arguments) {
        return f.RunCommand(Parsed(arguments));
    }
};

// A command never touches a control: it applies the stored settings with its own changes, and
// the window shows them when it opens.
TEST_F(Commands, SchedulingAppliesAsTheUserWouldAndTheWindowShowsIt) {
    // Each case's action time is counted from the test clock's noon. "/in 90" gives 12:00 + 1.5 h,
    // so Today + 13.5 / 24. "/at 2024-03-20 00:00" is six days past the 14th, so Today + 6, which
    // is 5 d 12 h away from noon.
    const struct {
        const wchar_t* args;
        int job;             // position in the action list
        bool relative;       // else a date schedule
        const wchar_t* text; // the answer
        TDateTime action;
    } cases[] = {
        {L"/shutdown /in 90", 0, true,
         L"Turn Off is scheduled on 3/14/2024 1:30:00 PM (in 1 h 30 min)", Today + 13.5 / 24},
        {L"-RESTART /at 13:45", 1, false,
         L"Restart is scheduled on 3/14/2024 1:45:00 PM (in 1 h 45 min)",
         Today + (13 + 45.0 / 60) / 24},
        // A time that has passed today is tomorrow's.
        {L"/hibernate /at 11:00", 3, false,
         L"Hibernate is scheduled on 3/15/2024 11:00:00 AM (in 23 h)", Today + 1 + 11.0 / 24},
        {L"/standby /at 2024-03-20 00:00", 2, false,
         L"Standby is scheduled on 3/20/2024 (in 5 d 12 h)", Today + 6},
        {L"/lock /at 22:00", 4, false, L"Lock is scheduled on 3/14/2024 10:00:00 PM (in 10 h)",
         Today + 22.0 / 24},
        {L"/displayoff /in 90", 5, true,
         L"Turn off display is scheduled on 3/14/2024 1:30:00 PM (in 1 h 30 min)",
         Today + 13.5 / 24},
    };
    // One form serves all cases, so each command is applied over what the previous case left.
    auto& f = Create();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.args)));
        // The list's index before the command, so that the check below can show the command left
        // the control alone.
        const int shownJob = f.cboJob.ItemIndex();
        const TCommandReply reply = Run(f, c.args);
        EXPECT_EQ(reply, (TCommandReply{ceDone, c.text}));
        EXPECT_EQ(f.cboJob.ItemIndex(), shownJob) << "no control is set by a command";
        // Opening the window loads the applied settings into the controls, so only now must the
        // job and the schedule kind match the case.
        f.Option1Click();
        EXPECT_EQ(f.cboJob.ItemIndex(), c.job);
        EXPECT_EQ(AppliedPlace(f), c.job);
        EXPECT_EQ(f.rbRelative.Checked(), c.relative);
        EXPECT_EQ(f.rbDate.Checked(), !c.relative);
        EXPECT_EQ(f.cboMinute.Enabled(), c.relative) << "the controls' rules ran";
        if (c.relative) {
            EXPECT_EQ(f.cboMinute.Text(), L"90");
            EXPECT_EQ(f.cboFrom.ItemIndex(), rsNow);
        } else {
            // A date schedule keeps its day and its time in two controls, so each is compared on
            // its own; 1e-6 of a day is under a tenth of a second.
            EXPECT_EQ(DateOf(f.cboDate.Value()), DateOf(c.action));
            EXPECT_NEAR(TimeOf(f.dtDateTime.Value()), TimeOf(c.action), 1e-6);
        }
        // The armed time may differ by up to one second (1 / 86400 of a day).
        EXPECT_NEAR(f.Model().FActionTime, c.action, 1.0 / 86400);
        EXPECT_TRUE(f.Timer.Enabled());
        // Hidden again, so the next case's opening of the window is a fresh one.
        ShowWindow(f.Handle(), SW_HIDE);
        // Saved as Apply saves.
        EXPECT_EQ(f.RunCommand(Parsed(L"/status")), reply);
    }
    // After the loop the file holds the last case. Turn off display is stored by name with
    // Action=-1.
    const std::wstring saved = FileText(SettingsPath());
    EXPECT_NE(saved.find(L"Action=-1\r\n"), std::wstring::npos) << testing::PrintToString(saved);
    EXPECT_NE(saved.find(L"ActionName=DisplayOff\r\n"), std::wstring::npos)
        << testing::PrintToString(saved);
}

// With nothing armed, /status and /cancel both answer ceNothingArmed. After one arm and one cancel
// the state is the same again, so a second /cancel has nothing left to disarm.
TEST_F(Commands, StatusAndCancelSayWhetherAnythingIsArmed) {
    auto& f = Create();
    EXPECT_EQ(Run(f, L"/status"), (TCommandReply{ceNothingArmed, L"Nothing is armed."}));
    EXPECT_EQ(Run(f, L"/cancel").ExitCode, ceNothingArmed);

    ASSERT_EQ(Run(f, L"/restart /in 5").ExitCode, ceDone);
    EXPECT_EQ(Run(f, L"/cancel"), (TCommandReply{ceDone, L"The schedule is disarmed."}));
    EXPECT_FALSE(f.Timer.Enabled());
    EXPECT_TRUE(f.Disable1.Checked()) << "disarmed as everywhere else";
    EXPECT_EQ(Run(f, L"/cancel").ExitCode, ceNothingArmed);
    EXPECT_EQ(Run(f, L"/status").ExitCode, ceNothingArmed);
}

// Standby is made unavailable before the form is created. A shutdown is armed first, so that each
// refusal can be checked against a schedule that must survive it.
TEST_F(Commands, RefusedCommandsChangeNothing) {
    power->suspendAllowed = false;
    auto& f = Create();
    ASSERT_EQ(Run(f, L"/shutdown /in 30").ExitCode, ceDone);
    const TDateTime armedFor = f.Model().FActionTime;
    const struct {
        const wchar_t* args;
        TCommandReply reply;
    } cases[] = {
        {L"/standby /in 5", {ceNotAvailable, L"Standby is not available on this computer."}},
        {L"/standby /now", {ceNotAvailable, L"Standby is not available on this computer."}},
        {L"/restart /at 2024-03-14 11:59",
         {ceBadArguments, L"\"/at 2024-03-14 11:59\" has passed: nothing is changed."}},
        {L"/restart /at 2020-01-01 10:00",
         {ceBadArguments, L"\"/at 2020-01-01 10:00\" has passed: nothing is changed."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.args)));
        EXPECT_EQ(Run(f, c.args), c.reply);
        // Job 0 and the relative schedule are still those of the armed shutdown.
        EXPECT_EQ(f.cboJob.ItemIndex(), 0);
        EXPECT_TRUE(f.rbRelative.Checked());
        EXPECT_EQ(f.Model().FActionTime, armedFor);
        EXPECT_TRUE(f.Timer.Enabled());
    }
    // Pumping gives any "/standby /now" that slipped through its chance to run; none did.
    Pump();
    EXPECT_TRUE(power->suspends.empty());
}

// Each /now answers at once and the action waits for the message loop. Two of them in a row (log
// off, then hibernate) therefore both run only at the Pump below, one exit call and one suspend.
TEST_F(Commands, NowRunsTheActionOnceTheAnswerIsOnItsWay) {
    auto& f = Create();
    ASSERT_EQ(Run(f, L"/hibernate /in 30").ExitCode, ceDone);
    EXPECT_EQ(Run(f, L"/logoff /now"), (TCommandReply{ceDone, L"Log off now."}));
    EXPECT_EQ(Run(f, L"/HIBERNATE /NOW"), (TCommandReply{ceDone, L"Hibernate now."}));
    EXPECT_TRUE(power->exitFlags.empty() && power->suspends.empty()) << "not before the answer";
    Pump();
    EXPECT_EQ(power->exitFlags, (std::vector<UINT>{4}));
    EXPECT_EQ(power->suspends, (std::vector<bool>{true}));
    // The /now action also ends the "/hibernate /in 30" that was armed before it.
    EXPECT_FALSE(f.Timer.Enabled()) << "a schedule from now ends when an action runs";
    EXPECT_EQ(f.Model().Settings().Action, ActionHibernate) << "the stored action stays";

    EXPECT_EQ(Run(f, L"/lock /now"), (TCommandReply{ceDone, L"Lock now."}));
    EXPECT_EQ(Run(f, L"-DisplayOff -Now"), (TCommandReply{ceDone, L"Turn off display now."}));
    Pump();
    EXPECT_EQ(power->locks, 1);
    EXPECT_EQ(power->displayOffs, 1);
    EXPECT_TRUE(programs->started.empty());
}

// A right Windows will refuse is answered 3 with its reason, and nothing is tried.
TEST_F(Commands, NowIsAnsweredWithWhatWindowsWouldRefuse) {
    // With the right removed, the reply begins with the fixed sentence followed by Windows'
    // reason. rfind at position 0 is a prefix test.
    auto& f = Create();
    power->rightRemoved = true;
    const TCommandReply reply = Run(f, L"/shutdown /now");
    EXPECT_EQ(reply.ExitCode, ceNotAvailable);
    EXPECT_EQ(reply.Text.rfind(L"Windows refused the right to turn off the computer: ", 0), 0u)
        << testing::PrintToString(reply.Text);
    EXPECT_EQ(Run(f, L"/standby /now").ExitCode, ceNotAvailable);
    Pump();
    // Neither refused /now reached the power calls.
    EXPECT_TRUE(power->exitFlags.empty() && power->suspends.empty());
    // Once the right is back, the same kind of command runs, exactly once.
    power->rightRemoved = false;
    EXPECT_EQ(Run(f, L"/restart /now").ExitCode, ceDone);
    Pump();
    EXPECT_EQ(power->exitFlags.size(), 1u);
}

namespace {

// A machine that is always busy and has every program running: a wait stays armed.
class BusySampler : public IWorkSampler {
public:
    // Each read adds 2^30 bytes to the received counter, so the transfer between two reads keeps
    // growing and a downloads wait never ends.
    std::optional<NetCounters> Network(NetRead) override {
        return NetCounters{bytes_ += 1 << 30, 1};
    }
    // No processor reading at all, and a default presence, while every program asked about counts
    // as running.
    std::optional<CpuTimes> Processor() override { return std::nullopt; }
    std::optional<Presence> UserPresence() override { return Presence{}; }
    std::optional<int> ProgramRunning(const std::wstring&, unsigned long, ProgramRead) override {
        return 1;
    }

private:
    // Running byte total, starting from zero at the sampler's creation.
    std::uint64_t bytes_ = 0;
};

} // namespace

// The busy sampler is installed before the form is created. Each wait is therefore armed against a
// machine where its condition does not come true.
TEST_F(Commands, WaitsPostponeAndGracefulReachWhatTheUserWouldSet) {
    FormServices s = Services();
    s.OpenWorkSampler = [] { return std::make_unique<BusySampler>(); };
    auto& f = Create(std::move(s));
    // The test process itself is the program to wait for, found both by its id and by its image
    // path.
    const std::wstring self = ImagePath(GetCurrentProcessId());
    const struct {
        std::wstring args;
        int start;
        const wchar_t* minutes;
    } waits[] = {
        {L"/shutdown /cpu-below 20 /for 5", rsProcessorIdle, L"5"},
        {L"/restart /net-below 300 /for 15", rsDownloadsFinish, L"15"},
        {L"/hibernate /away 30", rsUserAway, L"30"},
        {L"/shutdown /closed " + std::to_wstring(GetCurrentProcessId()), rsProgramCloses, L"0"},
        {L"/shutdown /closed \"" + self + L"\" /wait 2", rsProgramCloses, L"2"},
    };
    for (const auto& w : waits) {
        SCOPED_TRACE(testing::PrintToString(w.args));
        const TCommandReply reply = Run(f, w.args);
        EXPECT_EQ(reply.ExitCode, ceDone) << testing::PrintToString(reply.Text);
        // A reference into the model's stored settings, read after each command, since the command
        // applies its changes there.
        const TScheduleInput& applied = f.Model().Settings().Schedule;
        EXPECT_EQ(applied.ScheduleType, skRelative);
        EXPECT_EQ(applied.RelativeAction, w.start);
        EXPECT_EQ(applied.RelativeTime, w.minutes);
        EXPECT_TRUE(f.Timer.Enabled());
    }
    // The window opens on what was applied.
    f.Option1Click();
    // The window shows the last wait applied (program closes, 2 minutes), while the thresholds of
    // the earlier waits stay in their edits.
    EXPECT_TRUE(f.rbRelative.Checked());
    EXPECT_EQ(f.cboFrom.ItemIndex(), rsProgramCloses);
    EXPECT_EQ(f.cboMinute.Text(), L"2");
    ShowWindow(f.Handle(), SW_HIDE);
    EXPECT_EQ(f.edtCpuBelow.Text(), L"20");
    EXPECT_EQ(f.edtNetBelow.Text(), L"300");
    // Paths are compared ordinally, ignoring case.
    EXPECT_EQ(CompareStringOrdinal(f.ChosenProgramPath().c_str(), -1, self.c_str(), -1, TRUE),
              CSTR_EQUAL);
    // A program file with no running process is refused, since there is nothing for the wait to
    // follow.
    EXPECT_EQ(Run(f, L"/shutdown /closed nosuchprogram.exe"),
              (TCommandReply{ceBadArguments,
                             L"\"/closed nosuchprogram.exe\" is not running, so there is nothing "
                             L"to wait for."}));
    // Although a wait is armed, postponing it answers ceNothingArmed.
    EXPECT_EQ(Run(f, L"/postpone 10").ExitCode, ceNothingArmed) << "a wait has no time yet";

    // Postpone moves a time schedule; with nothing armed there is nothing to move.
    ASSERT_EQ(Run(f, L"/restart /in 30").ExitCode, ceDone);
    // "/in 30" arms 12:30; postponing by 60 minutes moves it to 13:30, which is 1 h 30 min from
    // noon.
    EXPECT_EQ(
        Run(f, L"/postpone 60"),
        (TCommandReply{ceDone, L"Restart is scheduled on 3/14/2024 1:30:00 PM (in 1 h 30 min)"}));
    ASSERT_EQ(Run(f, L"/cancel").ExitCode, ceDone);
    EXPECT_EQ(Run(f, L"/postpone 10").ExitCode, ceNothingArmed);

    // "/graceful" asks programs to close for this one action.
    EXPECT_EQ(Run(f, L"/shutdown /now /graceful").ExitCode, ceDone);
    EXPECT_EQ(Run(f, L"/shutdown /now").ExitCode, ceDone);
    Pump();
    EXPECT_EQ(power->exitFlags,
              (std::vector<UINT>{EWX_POWEROFF | EWX_FORCEIFHUNG, EWX_POWEROFF | EWX_FORCE}));
}

// A message is taken only with the command mark and intact bytes. The reply mark, one flipped bit,
// or no data are each answered 0 and arm nothing.
TEST_F(Commands, OnlyAWellFormedMessageIsTaken) {
    auto& f = Create();
    auto bytes = EncodeCommandMessage(Parsed(L"/shutdown /in 10"));
    // The bytes are taken by value, so they live until the synchronous SendMessageW returns.
    const auto send = [&](ULONG_PTR mark, std::vector<std::uint8_t> data) {
        COPYDATASTRUCT cds{mark, static_cast<DWORD>(data.size()), data.data()};
        return SendMessageW(f.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    };
    EXPECT_EQ(send(CommandReplyMark, bytes), 0);
    auto damaged = bytes;
    // One bit of the last byte is flipped; the rest of the message is unchanged.
    damaged.back() ^= 0x40;
    EXPECT_EQ(send(CommandMessageMark, damaged), 0);
    EXPECT_EQ(send(CommandMessageMark, {}), 0);
    EXPECT_FALSE(f.Timer.Enabled());
    // With no reply window to answer, the exit code is still the result.
    EXPECT_EQ(send(CommandMessageMark, bytes), CommandHandled + ceDone);
    EXPECT_TRUE(f.Timer.Enabled());
}

// The warning callback stands in for the countdown window. While it is open, it hands the form a
// new schedule and a status request through the fixture's form pointer, then cancels.
TEST_F(Commands, DuringTheCountdownANewScheduleIsRefused) {
    FormServices s = Services();
    std::vector<TCommandReply> replies;
    s.ShowWarning = [&](HWND, const std::wstring&) {
        replies.push_back(form->RunCommand(Parsed(L"/restart /in 5")));
        replies.push_back(form->RunCommand(Parsed(L"/status")));
        return mrCancel;
    };
    auto& f = Create(std::move(s));
    // Armed 30 seconds ahead, so the timer message below opens the countdown warning.
    ArmAt(f, clock->now + 30.0 / 86400);
    SendMessageW(f.Handle(), WM_TIMER, f.Timer.Id(), 0);
    ASSERT_EQ(replies.size(), 2u) << "the warning opened";
    EXPECT_EQ(replies[0], (TCommandReply{ceNotAvailable,
                                         L"A countdown is open: abort it with /cancel first."}));
    EXPECT_EQ(replies[1].ExitCode, ceDone);
    // The refused schedule changed neither the job nor the schedule kind.
    EXPECT_EQ(f.cboJob.ItemIndex(), 0) << "the controls stay as the countdown found them";
    EXPECT_TRUE(f.rbRelative.Checked());
}

// The real warning window is used here. The first UI step sends /cancel while the countdown is
// open, and the second closes the window only if it is still there.
TEST_F(Commands, CancelAbortsAnOpenCountdown) {
    auto& f = Create();
    ArmAt(f, clock->now + 30.0 / 86400);
    TCommandReply reply;
    // The second step only ends a countdown that the first failed to end.
    UiSteps steps({[&] { reply = f.RunCommand(Parsed(L"/cancel")); },
                   [] {
                       if (HWND w = FindWindowW(WarningWindowClass, nullptr))
                           PostMessageW(w, WM_CLOSE, 0, 0);
                   }},
                  300);
    // The timer message opens the countdown, and the steps run during its message loop.
    SendMessageW(f.Handle(), WM_TIMER, f.Timer.Id(), 0);
    // Pumping goes on until no warning window is left.
    PumpWhile([] { return FindWindowW(WarningWindowClass, nullptr) != nullptr; });
    EXPECT_EQ(reply, (TCommandReply{ceDone, L"The countdown is aborted."}));
    EXPECT_TRUE(power->exitFlags.empty() && power->suspends.empty()) << "nothing ran";
    EXPECT_FALSE(f.Timer.Enabled());
    // The aborted countdown leaves nothing armed.
    EXPECT_EQ(f.RunCommand(Parsed(L"/cancel")).ExitCode, ceNothingArmed);
}

// "/closed <process id>" waits for that process and what it starts, held by its handle: another
// copy of the same program file does not hold the wait.
TEST_F(Commands, ClosedWithAProcessIdWaitsForThatProcessAlone) {
    // Two hidden copies of the same system program are started, each given up to ten seconds to
    // become idle.
    wchar_t system[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    const std::wstring notepad = std::wstring(system) + L"\\notepad.exe";
    std::vector<PROCESS_INFORMATION> copies(2);
    for (PROCESS_INFORMATION& pi : copies) {
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = SW_HIDE;
        std::wstring command = L"\"" + notepad + L"\"";
        ASSERT_TRUE(CreateProcessW(notepad.c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, &si, &pi));
        WaitForInputIdle(pi.hProcess, 10000);
    }
    int warnings = 0;
    FormServices s = Services();
    // Each warning is counted and then aborted, so the shutdown never runs.
    s.ShowWarning = [&warnings](HWND, const std::wstring&) {
        ++warnings;
        return mrAbort;
    };
    auto& f = Create(std::move(s));
    const std::wstring id = std::to_wstring(copies[0].dwProcessId);
    const TCommandReply reply = Run(f, L"/shutdown /closed " + id);
    EXPECT_EQ(reply.ExitCode, ceDone);
    EXPECT_NE(reply.Text.find(L"notepad.exe (process " + id + L") closes"), std::wstring::npos)
        << testing::PrintToString(reply.Text);
    // The process id itself is stored in the schedule, not only the program's path.
    EXPECT_EQ(f.Model().Settings().Schedule.ProgramProcessId, copies[0].dwProcessId);
    // Moves the test clock on by five seconds and delivers one timer tick.
    const auto look = [&] {
        clock->now += 5.0 / 86400;
        SendMessageW(f.Handle(), WM_TIMER, f.Timer.Id(), 0);
    };
    look();
    EXPECT_EQ(warnings, 0) << "it runs";
    // Only the first copy is ended and waited for, up to five seconds.
    TerminateProcess(copies[0].hProcess, 0);
    WaitForSingleObject(copies[0].hProcess, 5000);
    look();
    look();
    // After two more ticks exactly one warning has come, while the second copy still runs.
    EXPECT_EQ(warnings, 1) << "ended, though another copy of its file runs";
    // Both copies are ended and their handles closed, whatever the test found.
    for (PROCESS_INFORMATION& pi : copies) {
        TerminateProcess(pi.hProcess, 0);
        WaitForSingleObject(pi.hProcess, 5000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

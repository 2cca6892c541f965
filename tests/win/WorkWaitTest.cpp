// Waiting for work to end in the running window: the computer is kept awake from Apply until the
// wait ends, however it ends; the hint tells what it waits for; a program that is not running is
// refused; such a wait never registers the program for a logon.
#include "FormFixture.h"
#include "WarningForm.h"

#include <deque>

namespace {

// Real time, counted by the test.
class StepClock : public IClock {
public:
    std::int64_t ms = 3600000;
    TDateTime Now() const override { return 45365.5 + static_cast<double>(ms) / MSecsPerDay; }
    std::int64_t ElapsedMs() const override { return ms; }
};

// What the machine shows; each wait opens its own sampler over it.
struct Machine {
    int running = 1;
    std::uint64_t bytes = 0;
    int openSamplers = 0;
    std::vector<std::wstring> pathsAsked;
};

class MachineSampler : public IWorkSampler {
public:
    explicit MachineSampler(Machine& m) : m_(m) { ++m_.openSamplers; }
    ~MachineSampler() override { --m_.openSamplers; }
    std::optional<NetCounters> Network(NetRead) override { return NetCounters{m_.bytes, 1}; }
    std::optional<CpuTimes> Processor() override { return std::nullopt; }
    std::optional<std::int64_t> MsSinceInput() override { return 0; }
    std::optional<int> ProgramRunning(const std::wstring& path, unsigned long) override {
        m_.pathsAsked.push_back(path);
        return m_.running;
    }

private:
    Machine& m_;
};

constexpr wchar_t Program[] = L"C:\\Program Files\\Render\\render.exe";

} // namespace

class WorkWait : public FormFixture {
protected:
    std::shared_ptr<StepClock> steps = std::make_shared<StepClock>();
    Machine machine;
    std::deque<int> answers;
    int warnings = 0;

    TformOption& CreateWaiting() {
        FormServices s = Services();
        s.Clock = steps;
        s.OpenWorkSampler = [this] { return std::make_unique<MachineSampler>(machine); };
        s.ShowWarning = [this](HWND, const std::wstring&) {
            ++warnings;
            const int answer = answers.empty() ? mrOk : answers.front();
            if (!answers.empty())
                answers.pop_front();
            return answer;
        };
        return Create(std::move(s));
    }

    static TScheduleInput WaitFor(int start, const wchar_t* minutes) {
        TScheduleInput in;
        in.RelativeAction = start;
        in.RelativeTime = minutes;
        in.ProgramPath = Program;
        return in;
    }

    // The timer fires at the interval it asked for, `ms` of real time long.
    void Pass(TformOption& f, std::int64_t ms) {
        const std::int64_t end = steps->ms + ms;
        while (steps->ms < end && f.Timer.Enabled()) {
            steps->ms += f.Timer.Interval();
            SendMessageW(f.Handle(), WM_TIMER, f.Timer.Id(), 0);
        }
        steps->ms = std::max(steps->ms, end);
    }
};

// Kept awake from Apply; released however the wait ends, with its readings closed.
TEST_F(WorkWait, KeepsTheComputerAwakeUntilTheWaitEndsAnyWay) {
    const struct {
        const char* name;
        std::function<void(TformOption&)> end;
        // The action ran at the end.
        bool acted;
        // Something else is armed after it.
        bool armedAfter = false;
    } ends[] = {
        {"the work is done and the action runs",
         [this](TformOption& f) {
             machine.running = 0;
             Pass(f, 4000);
         },
         true},
        {"Abort in the warning",
         [this](TformOption& f) {
             answers = {mrAbort};
             machine.running = 0;
             Pass(f, 4000);
         },
         false},
        {"Disable", [](TformOption& f) { f.Disable1Click(); }, false},
        {"a new Apply of another schedule",
         [](TformOption& f) {
             TScheduleInput now;
             now.RelativeTime = L"30";
             f.ApplySchedule(now);
         },
         false, true},
        {"the window goes with the session", [this](TformOption&) { form.reset(); }, false},
        {"Exit",
         [](TformOption& f) {
             f.Exit1Click();
             MSG quit;
             PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
         },
         false},
    };
    for (const auto& row : ends) {
        SCOPED_TRACE(row.name);
        wake->keepAwake.clear();
        power->exitFlags.clear();
        machine.running = 1;
        auto& f = CreateWaiting();
        f.ApplySchedule(WaitFor(rsProgramCloses, L"0"));
        EXPECT_TRUE(f.Timer.Enabled());
        EXPECT_FALSE(f.Disable1.Checked());
        EXPECT_EQ(wake->keepAwake, std::vector<bool>{true});
        Pass(f, 10000);
        EXPECT_EQ(warnings, 0) << "the program still runs";
        row.end(f);
        ASSERT_FALSE(wake->keepAwake.empty());
        EXPECT_FALSE(wake->keepAwake.back());
        EXPECT_FALSE(wake->awake);
        EXPECT_EQ(machine.openSamplers, 0);
        EXPECT_EQ(power->exitFlags.size(), row.acted ? 1u : 0u);
        if (form && std::string(row.name) != "Exit") {
            EXPECT_EQ(f.Timer.Enabled(), row.armedAfter);
            EXPECT_EQ(f.Disable1.Checked(), !row.armedAfter);
        }
        warnings = 0;
    }
}

// Disable toggles a wait too: undone, it starts again from a fresh reading.
TEST_F(WorkWait, DisableAgainStartsTheWaitAfresh) {
    auto& f = CreateWaiting();
    f.ApplySchedule(WaitFor(rsProgramCloses, L"1"));
    Pass(f, 50000);
    machine.running = 0;
    Pass(f, 20000);
    f.Disable1Click();
    EXPECT_FALSE(f.Timer.Enabled());
    machine.running = 1;
    f.Disable1Click();
    EXPECT_TRUE(f.Timer.Enabled());
    machine.running = 0;
    Pass(f, 50000);
    EXPECT_EQ(warnings, 0) << "the minute counts from the fresh start";
    Pass(f, 12000);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(wake->keepAwake, (std::vector<bool>{true, false, true, false}));
}

TEST_F(WorkWait, AProgramThatIsNotRunningIsRefused) {
    machine.running = 0;
    auto& f = CreateWaiting();
    const std::wstring hint = f.NotifyIcon.Hint();
    try {
        f.ApplySchedule(WaitFor(rsProgramCloses, L"0"));
        FAIL() << "a program that is not running was accepted";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(), L"\"render.exe\" is not running, so there is nothing to wait for");
    }
    EXPECT_FALSE(f.Timer.Enabled());
    EXPECT_TRUE(f.Disable1.Checked());
    EXPECT_EQ(f.NotifyIcon.Hint(), hint) << "a refused Apply changes nothing";
    EXPECT_TRUE(wake->keepAwake.empty() || !wake->keepAwake.back());
    EXPECT_EQ(machine.openSamplers, 0);
    EXPECT_EQ(machine.pathsAsked, std::vector<std::wstring>{Program});
}

// The hint says what the wait waits for and follows the reading at every look.
TEST_F(WorkWait, HintTellsTheStateOfTheWait) {
    auto& f = CreateWaiting();
    f.cboJob.SetItemIndex(0);
    SetAppliedAction(f, 0);
    f.cboFrom.SetItemIndex(rsDownloadsFinish);
    f.ApplySchedule(WaitFor(rsDownloadsFinish, L"10"));
    EXPECT_EQ(f.NotifyIcon.Hint(), L"Turn Off when downloads finish: waiting for activity");
    machine.bytes += WorkSampleMs / 1000 * 2411725; // 2.3 MB/s until the next look
    Pass(f, WorkSampleMs);
    EXPECT_EQ(f.NotifyIcon.Hint(),
              L"Turn Off when downloads finish: 2.3 MB/s now, below 100 KB/s for 10 min");
    EXPECT_EQ(f.lblReading.Text(), L"now 2.3 MB/s") << "the condition row reads it too";
    Pass(f, 4 * 60000);
    EXPECT_EQ(f.NotifyIcon.Hint(),
              L"Turn Off when downloads finish: quiet for 4 of 10 min, 0 KB/s now");
    EXPECT_EQ(f.ArmedStatusText(), f.NotifyIcon.Hint());

    f.ApplySchedule(WaitFor(rsProgramCloses, L"5"));
    EXPECT_EQ(f.lblReading.Text(), L"") << "no reading left from the wait that ended";
    EXPECT_EQ(f.NotifyIcon.Hint(),
              L"Turn Off when render.exe closes: running, then closed for 5 min");
}

// Each hint set is a round trip to the shell: a new reading alone waits up to a minute, unless the
// pointer comes to the icon.
TEST_F(WorkWait, TheHintsReadingIsFreshOnThePointerAndAtMostAMinuteOldOtherwise) {
    auto& f = CreateWaiting();
    f.cboJob.SetItemIndex(0);
    SetAppliedAction(f, 0);
    f.ApplySchedule(WaitFor(rsDownloadsFinish, L"10"));
    const auto download = [&](std::uint64_t bytesPerSecond) {
        machine.bytes += WorkSampleMs / 1000 * bytesPerSecond;
        Pass(f, WorkSampleMs);
    };
    const std::wstring at2_3 =
        L"Turn Off when downloads finish: 2.3 MB/s now, below 100 KB/s for 10 min";
    const std::wstring at3_0 =
        L"Turn Off when downloads finish: 3.0 MB/s now, below 100 KB/s for 10 min";
    download(2411725);
    EXPECT_EQ(f.NotifyIcon.Hint(), at2_3) << "activity seen: at once";
    download(3145728);
    EXPECT_EQ(f.NotifyIcon.Hint(), at2_3) << "the same phase: the reading waits";
    f.NotifyIconMouseMove();
    EXPECT_EQ(f.NotifyIcon.Hint(), at3_0) << "the pointer on the icon";
    // The hint was last set by a look at 2.3 MB/s, a minute after this one.
    for (int i = 0; i < 10; ++i)
        download(2411725);
    EXPECT_EQ(f.NotifyIcon.Hint(), at3_0) << "55 s on";
    download(2411725);
    EXPECT_EQ(f.NotifyIcon.Hint(), at2_3) << "a minute on";
}

// Work in progress does not outlive a logon: Apply removes the autostart entry that an earlier
// schedule wrote, and the flag that would apply it again at start.
TEST_F(WorkWait, AWaitRegistersNothingForTheNextLogon) {
    auto& f = CreateWaiting();
    f.rbRelative.SetChecked(true);
    f.cboMinute.SetText(L"10");
    f.cboFrom.SetItemIndex(rsEveryRestart);
    f.ApplySchedule();
    ASSERT_TRUE(registry.Has(RunKey));
    f.ApplySchedule(WaitFor(rsUserAway, L"10"));
    EXPECT_FALSE(registry.Has(RunKey));
    EXPECT_FALSE(registry.Has(RunOnceKey));
    EXPECT_FALSE(f.Model().FRestartPending);
    EXPECT_TRUE(f.Timer.Enabled());
}

// A wait stored with the restart flag (written by hand, or left by an older copy) is not taken
// up at a start: the flag and the autostart entries are cleared and nothing is armed.
TEST_F(WorkWait, AStartTakesUpNoWait) {
    for (const int start : {rsDownloadsFinish, rsProcessorIdle, rsProgramCloses, rsUserAway}) {
        SCOPED_TRACE(start);
        registry.keys.clear();
        WriteSettings("[UI]\r\nScheduleType=0\r\nRelativeTime=10\r\nRelativeAction=" +
                      std::to_string(start) + "\r\n[SETTINGS]\r\nRestart=1\r\n");
        auto& f = CreateWaiting();
        EXPECT_FALSE(f.Timer.Enabled());
        EXPECT_FALSE(f.Model().FRestartPending);
        EXPECT_FALSE(registry.Has(RunKey));
        EXPECT_FALSE(registry.Has(RunOnceKey));
        EXPECT_EQ(machine.openSamplers, 0);
        EXPECT_TRUE(wake->keepAwake.empty());
        EXPECT_EQ(f.cboFrom.ItemIndex(), start) << "the choice itself is kept";
    }
}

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
    const StepClock* clock = nullptr;
    int running = 1;
    // Network traffic in bytes per second from now on, and whether any interface is up.
    double rate = 0;
    bool networkUp = true;
    // The busy share of each of 16 processors from now on.
    std::vector<double> busy = std::vector<double>(16, 0.0);
    std::int64_t lastInputMs = 0;
    bool displayKept = false;
    int openSamplers = 0;
    std::vector<std::wstring> pathsAsked;

    // Counters up to the clock.
    void Advance() {
        const double seconds = static_cast<double>(clock->ms - atMs) / 1000;
        atMs = clock->ms;
        bytes += static_cast<std::uint64_t>(rate * seconds);
        cpu.processors.resize(busy.size());
        for (std::size_t i = 0; i < busy.size(); ++i) {
            const double units = seconds * 1e7;
            cpu.processors[i].total += static_cast<std::uint64_t>(units);
            cpu.processors[i].idle += static_cast<std::uint64_t>(units * (1 - busy[i]));
        }
    }
    std::int64_t atMs = 0;
    std::uint64_t bytes = 0;
    CpuTimes cpu;
};

class MachineSampler : public IWorkSampler {
public:
    explicit MachineSampler(Machine& m) : m_(m) { ++m_.openSamplers; }
    ~MachineSampler() override { --m_.openSamplers; }
    std::optional<NetCounters> Network(NetRead) override {
        m_.Advance();
        return m_.networkUp ? NetCounters{m_.bytes, 1, 1} : NetCounters{0, 0, 0};
    }
    std::optional<CpuTimes> Processor() override {
        m_.Advance();
        return m_.cpu;
    }
    std::optional<Presence> UserPresence() override {
        return Presence{m_.clock->ms - m_.lastInputMs, m_.displayKept};
    }
    std::optional<int> ProgramRunning(const std::wstring& path, unsigned long,
                                      ProgramRead) override {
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
    // What the test looks at while a countdown shows.
    std::function<void()> onWarning;

    TformOption& CreateWaiting() {
        machine.clock = steps.get();
        machine.atMs = steps->ms;
        FormServices s = Services();
        s.Clock = steps;
        s.OpenWorkSampler = [this] { return std::make_unique<MachineSampler>(machine); };
        s.ShowWarning = [this](HWND, const std::wstring&) {
            ++warnings;
            if (onWarning)
                onWarning();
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
             Pass(f, 10000);
         },
         true},
        {"Abort in the warning",
         [this](TformOption& f) {
             answers = {mrAbort};
             machine.running = 0;
             Pass(f, 10000);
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

// The hint says what the wait waits for and how far it is; the reading shows as it was compared.
TEST_F(WorkWait, HintTellsTheStateOfTheWait) {
    auto& f = CreateWaiting();
    f.cboJob.SetItemIndex(0);
    SetAppliedAction(f, 0);
    f.cboFrom.SetItemIndex(rsDownloadsFinish);
    f.ApplySchedule(WaitFor(rsDownloadsFinish, L"10"));
    EXPECT_EQ(f.NotifyIcon.Hint(), L"Turn Off when downloads finish: waiting for activity");
    machine.rate = 2360 * 1024; // 2.3 MB/s
    Pass(f, WorkSampleMs);
    EXPECT_EQ(f.NotifyIcon.Hint(),
              L"Turn Off when downloads finish: waiting for activity, 2.3 MB/s now")
        << "a moment of traffic is no download yet";
    EXPECT_EQ(f.lblReading.Text(), L"now 2.3 MB/s") << "the condition row reads it at once";
    Pass(f, 30000);
    EXPECT_EQ(f.NotifyIcon.Hint(),
              L"Turn Off when downloads finish: 2.3 MB/s now, below 100 KB/s for 10 min");
    machine.rate = 0;
    Pass(f, 4 * 60000);
    EXPECT_EQ(f.NotifyIcon.Hint(),
              L"Turn Off when downloads finish: quiet for 4 of 10 min, 0 KB/s now");
    EXPECT_EQ(f.ArmedStatusText(), f.NotifyIcon.Hint());
    machine.networkUp = false;
    Pass(f, 10 * 60000);
    EXPECT_EQ(f.NotifyIcon.Hint(), L"Turn Off when downloads finish: no network connection, the "
                                   L"count holds at 4 of 10 min");
    EXPECT_EQ(warnings, 0) << "no network is no quiet network";

    // 9.6 % of the total is quiet below 10 %, and says so.
    f.ApplySchedule(WaitFor(rsProcessorIdle, L"5"));
    std::fill(machine.busy.begin(), machine.busy.end(), 0.5);
    Pass(f, 40000);
    EXPECT_EQ(f.NotifyIcon.Hint(),
              L"Turn Off when the processor is idle: 50 % now, below 10 % for 5 min");
    std::fill(machine.busy.begin(), machine.busy.end(), 0.096);
    Pass(f, WorkSampleMs);
    f.NotifyIconMouseMove();
    EXPECT_EQ(f.NotifyIcon.Hint(),
              L"Turn Off when the processor is idle: quiet for 0 of 5 min, 9 % now");
    // One processor busy is 6 % of 16: a single-threaded job.
    std::fill(machine.busy.begin(), machine.busy.end(), 0.0);
    machine.busy[3] = 1;
    Pass(f, WorkSampleMs);
    EXPECT_EQ(f.NotifyIcon.Hint(),
              L"Turn Off when the processor is idle: one processor busy now, below 10 % for 5 min");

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
    const auto download = [&](double bytesPerSecond) {
        machine.rate = bytesPerSecond;
        Pass(f, WorkSampleMs);
    };
    const std::wstring at2_3 =
        L"Turn Off when downloads finish: 2.3 MB/s now, below 100 KB/s for 10 min";
    const std::wstring at3_0 =
        L"Turn Off when downloads finish: 3.0 MB/s now, below 100 KB/s for 10 min";
    for (int i = 0; i < 6; ++i)
        download(2360 * 1024);
    EXPECT_EQ(f.NotifyIcon.Hint(), at2_3) << "the work has begun: at once";
    download(3072 * 1024);
    EXPECT_EQ(f.NotifyIcon.Hint(), at2_3) << "the same phase: the reading waits";
    f.NotifyIconMouseMove();
    EXPECT_EQ(f.NotifyIcon.Hint(), at3_0) << "the pointer on the icon";
    // The hint was last set by a look at 2.3 MB/s, a minute after this one.
    for (int i = 0; i < 10; ++i)
        download(2360 * 1024);
    EXPECT_EQ(f.NotifyIcon.Hint(), at3_0) << "55 s on";
    download(2360 * 1024);
    EXPECT_EQ(f.NotifyIcon.Hint(), at2_3) << "a minute on";
}

// The computer is kept on by a power request whose reason says what it waits for; Windows drops
// such requests on a sleep the user asks for, so a resume asserts it again.
TEST_F(WorkWait, ThePowerRequestNamesTheWaitAndIsAssertedAgainOnResume) {
    auto& f = CreateWaiting();
    SetAppliedAction(f, 0);
    const auto resume = [&f] {
        SendMessageW(f.Handle(), WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
    };
    f.ApplySchedule(WaitFor(rsDownloadsFinish, L"1"));
    EXPECT_TRUE(wake->awake);
    ASSERT_FALSE(wake->reasons.empty());
    EXPECT_EQ(wake->reasons.back(), L"Zelvora: waiting for downloads to finish");
    resume();
    EXPECT_EQ(wake->renewed, 1);
    f.ApplySchedule(WaitFor(rsProgramCloses, L"0"));
    EXPECT_EQ(wake->reasons.back(), L"Zelvora: waiting for render.exe to close");
    EXPECT_EQ(wake->keepAwake, std::vector<bool>{true}) << "held throughout, not dropped between";

    // The countdown keeps it for its own reason; Abort lets the computer sleep again.
    std::wstring reasonUnderCountdown;
    answers = {mrAbort};
    onWarning = [&] {
        reasonUnderCountdown = wake->reasons.back();
        EXPECT_TRUE(wake->awake);
    };
    machine.running = 0;
    Pass(f, 10000);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(reasonUnderCountdown, L"Zelvora: counting down to Turn Off");
    EXPECT_FALSE(wake->awake);
    resume();
    EXPECT_EQ(wake->renewed, 1) << "nothing held, nothing asserted";
}

// "No input": a video or presentation that keeps the display on is someone there, and so is a
// resume after sleep, whatever the time since the last key says.
TEST_F(WorkWait, AKeptDisplayAndAResumeAreNoAbsence) {
    auto& f = CreateWaiting();
    SetAppliedAction(f, 0);
    answers = {mrAbort, mrAbort};
    machine.lastInputMs = steps->ms;
    f.ApplySchedule(WaitFor(rsUserAway, L"1"));
    machine.displayKept = true;
    Pass(f, 3 * 60000);
    EXPECT_EQ(warnings, 0) << "a video plays";
    EXPECT_EQ(f.NotifyIcon.Hint(),
              L"Turn Off when you are away: away for 0 of 1 min, the display is kept on");
    machine.displayKept = false;
    Pass(f, 55000);
    EXPECT_EQ(warnings, 0);
    Pass(f, 10000);
    EXPECT_EQ(warnings, 1) << "a minute after the video ended";

    f.ApplySchedule(WaitFor(rsUserAway, L"1"));
    Pass(f, 50000);
    SendMessageW(f.Handle(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    Pass(f, 50000);
    EXPECT_EQ(warnings, 1) << "the minute counts from the resume";
    Pass(f, 15000);
    EXPECT_EQ(warnings, 2);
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

// Waiting for work to end on a simulated PC: its network, processors, user and processes move in
// 100 ms steps, the wait looks every 5 s as the tick does, and a sampler reads the machine as the
// Windows one reads Windows (processes through the same ProgramWatch). Each row gives when the
// wait must fire, or that it must not.
#include "ProgramWatch.h"
#include "WorkWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr std::int64_t Sec = 1000;
constexpr std::int64_t Min = 60 * Sec;
constexpr std::int64_t StepMs = 100;
constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::max();
// Process start times in the system's units, from a nonzero origin.
constexpr std::uint64_t TimeOrigin = 130000000000000000ULL;

struct SimProcess {
    unsigned long id = 0;
    unsigned long parent = 0;
    std::wstring name;
    std::int64_t fromMs = 0;
    std::int64_t untilMs = Never;
};

// What happens on the machine, as functions of real time since Apply.
struct Machine {
    // Network: bytes per second, and whether any counted interface is up.
    std::function<double(std::int64_t)> rate = [](std::int64_t) { return 2048.0; };
    std::function<bool(std::int64_t)> networkUp = [](std::int64_t) { return true; };
    // Processors: adds each one's busy share (0 to 1) over the step at a moment.
    int processors = 4;
    std::vector<std::function<void(std::int64_t, std::vector<double>&)>> loads;
    // The user: moments of input, and when a program keeps the display on.
    std::vector<std::int64_t> inputs;
    std::function<bool(std::int64_t)> displayKept = [](std::int64_t) { return false; };
    // The machine sleeps: no step, no look, no counter moves.
    std::vector<std::pair<std::int64_t, std::int64_t>> sleeps;
    // Readings that fail.
    std::function<bool(std::int64_t)> fails = [](std::int64_t) { return false; };
    std::vector<SimProcess> processes;
};

// The readings of a machine, as WinWorkSampler takes them from Windows.
class SimSampler final : public IWorkSampler, public IProcessTable {
public:
    explicit SimSampler(const Machine& m) : m_(m) {
        cpu_.processors.assign(static_cast<std::size_t>(m.processors), {});
    }

    // One step of 100 ms of the awake machine.
    void Step(std::int64_t nowMs) {
        now_ = nowMs;
        bytes_ += static_cast<std::uint64_t>(m_.rate(nowMs) * StepMs / 1000);
        std::vector<double> busy(cpu_.processors.size(), 0.0);
        for (const auto& load : m_.loads)
            load(nowMs, busy);
        for (std::size_t i = 0; i < busy.size(); ++i) {
            const auto units = static_cast<std::uint64_t>(StepMs * 10000);
            cpu_.processors[i].total += units;
            cpu_.processors[i].idle += static_cast<std::uint64_t>(static_cast<double>(units) *
                                                                  (1 - std::min(1.0, busy[i])));
        }
    }
    void SetNow(std::int64_t nowMs) { now_ = nowMs; }

    std::optional<NetCounters> Network(NetRead) override {
        if (m_.fails(now_))
            return std::nullopt;
        if (!m_.networkUp(now_))
            return NetCounters{0, 0, 0};
        return NetCounters{bytes_, 1, 1};
    }
    std::optional<CpuTimes> Processor() override {
        if (m_.fails(now_))
            return std::nullopt;
        return cpu_;
    }
    std::optional<Presence> UserPresence() override {
        if (m_.fails(now_))
            return std::nullopt;
        std::int64_t last = -Min; // the user clicked Apply a minute or so ago
        for (const std::int64_t at : m_.inputs)
            if (at <= now_)
                last = std::max(last, at);
        return Presence{now_ - last, m_.displayKept(now_)};
    }
    std::optional<int> ProgramRunning(const std::wstring& path, unsigned long processId,
                                      ProgramRead read) override {
        if (m_.fails(now_))
            return std::nullopt;
        if (!program_)
            program_.emplace(path, processId);
        if (read == ProgramRead::Full)
            ++fullReads;
        return program_->Look(*this, read == ProgramRead::Full);
    }

    std::optional<std::vector<ProcessEntry>> List() override {
        if (m_.fails(now_))
            return std::nullopt;
        std::vector<ProcessEntry> all;
        for (const SimProcess& p : m_.processes)
            if (Runs(p))
                all.push_back({p.id, p.parent, p.name, Created(p)});
        return all;
    }
    std::optional<std::uint64_t> Hold(unsigned long id, std::uint64_t created) override {
        for (const SimProcess& p : m_.processes)
            if (p.id == id && Runs(p) && (created == 0 || created == Created(p))) {
                held_.push_back(&p);
                return Created(p);
            }
        return std::nullopt;
    }
    std::optional<std::uint64_t> Ended(unsigned long id) override {
        const auto it = std::find_if(held_.begin(), held_.end(),
                                     [id](const SimProcess* p) { return p->id == id; });
        if (it == held_.end() || Runs(**it))
            return it == held_.end() ? std::optional(Time(now_)) : std::nullopt;
        const std::uint64_t ended = Time((*it)->untilMs);
        held_.erase(it);
        return ended;
    }
    void Release(unsigned long id) override {
        std::erase_if(held_, [id](const SimProcess* p) { return p->id == id; });
    }
    bool SameName(const std::wstring& a, const std::wstring& b) const override {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
            return std::towupper(static_cast<wint_t>(x)) == std::towupper(static_cast<wint_t>(y));
        });
    }

    int fullReads = 0;

private:
    static std::uint64_t Time(std::int64_t ms) {
        return TimeOrigin + static_cast<std::uint64_t>(ms + Min) * 10000;
    }
    static std::uint64_t Created(const SimProcess& p) { return Time(p.fromMs); }
    bool Runs(const SimProcess& p) const { return p.fromMs <= now_ && now_ < p.untilMs; }

    const Machine& m_;
    std::int64_t now_ = 0;
    std::uint64_t bytes_ = 1 << 20;
    CpuTimes cpu_;
    std::optional<ProgramWatch> program_;
    std::vector<const SimProcess*> held_;
};

struct Scenario {
    const char* name;
    int start;
    std::int64_t minutes;
    std::function<void(Machine&)> setup;
    // After Apply; -1 for none within `runMs`.
    std::int64_t firesAtMs;
    std::int64_t runMs = 3 * 60 * Min;
    const wchar_t* program = L"C:\\Program Files\\Render\\render.exe";
    unsigned long processId = 0;
};

// Plays the machine from Apply; the time of the look that fired, or -1.
std::int64_t Play(const Scenario& s) {
    Machine m;
    s.setup(m);
    SimSampler sampler(m);
    TScheduleInput in;
    in.RelativeAction = s.start;
    in.CpuPercentBelow = 10;
    in.NetKBpsBelow = 100;
    in.ProgramPath = s.program;
    in.ProgramProcessId = s.processId;
    WorkWatch watch(in, s.minutes, sampler, 0);
    std::int64_t nextLook = WorkSampleMs;
    for (std::int64_t t = StepMs; t <= s.runMs; t += StepMs) {
        const auto sleep = std::find_if(m.sleeps.begin(), m.sleeps.end(),
                                        [t](const auto& span) { return span.first == t; });
        if (sleep != m.sleeps.end()) {
            // Asleep: nothing moves. At resume the timer's late look may come before the
            // system says it resumed.
            t = sleep->second;
            sampler.SetNow(t);
            if (watch.Look(sampler, t))
                return t;
            watch.Resumed(t);
            nextLook = t + WorkSampleMs;
            continue;
        }
        sampler.Step(t);
        if (t == nextLook) {
            nextLook += WorkSampleMs;
            if (watch.Look(sampler, t))
                return t;
        }
    }
    return -1;
}

// Background work of a PC at rest: every processor a little busy, one of them more (interrupts
// land there), the total moving between `low` and `high` percent, and about once a minute one
// processor busy for up to a second.
std::function<void(std::int64_t, std::vector<double>&)> Noise(unsigned seed, double low = 3,
                                                              double high = 8) {
    auto random = std::make_shared<std::mt19937>(seed);
    auto burst = std::make_shared<std::pair<std::size_t, std::int64_t>>(0, -1);
    return [=](std::int64_t t, std::vector<double>& busy) {
        constexpr double Pi = 3.14159265358979;
        const double mid = (low + high) / 200;
        const double swing = (high - low) / 200;
        const double level = mid + swing * std::sin(2 * Pi * static_cast<double>(t) / (7 * Min));
        const double n = static_cast<double>(busy.size());
        std::uniform_real_distribution<double> share(0, 2 * level);
        // The first processor takes twice its part; the others share the rest.
        for (std::size_t i = 0; i < busy.size(); ++i)
            busy[i] += share(*random) * (i == 0 ? 2 : (n - 2) / (n - 1));
        if (t > burst->second && std::uniform_int_distribution<int>(0, 600)(*random) == 0)
            *burst = {std::uniform_int_distribution<std::size_t>(0, busy.size() - 1)(*random),
                      t + std::uniform_int_distribution<std::int64_t>(3, 10)(*random) * StepMs};
        if (t <= burst->second)
            busy[burst->first] = 1;
    };
}

// One thread kept busy from `from` to `until`; the system moves it to another processor now and
// then.
std::function<void(std::int64_t, std::vector<double>&)>
OneThread(std::int64_t from, std::int64_t until, unsigned seed = 7) {
    auto random = std::make_shared<std::mt19937>(seed);
    auto at = std::make_shared<std::pair<std::size_t, std::int64_t>>(1, from);
    return [=](std::int64_t t, std::vector<double>& busy) {
        if (t < from || t >= until)
            return;
        if (t >= at->second)
            *at = {std::uniform_int_distribution<std::size_t>(0, busy.size() - 1)(*random),
                   t + std::uniform_int_distribution<std::int64_t>(40, 160)(*random) * StepMs};
        busy[at->first] += 1;
    };
}

std::function<void(std::int64_t, std::vector<double>&)> Threads(int n, std::int64_t from,
                                                                std::int64_t until) {
    return [=](std::int64_t t, std::vector<double>& busy) {
        if (t >= from && t < until)
            for (std::size_t i = 0; i < static_cast<std::size_t>(n) && i < busy.size(); ++i)
                busy[busy.size() - 1 - i] += 1;
    };
}

// Traffic of `bytesPerSecond` from `from` to `until`, over a trickle of 2 KB/s.
std::function<double(std::int64_t)>
Download(std::vector<std::pair<std::int64_t, std::int64_t>> spans,
         double bytesPerSecond = 3 << 20) {
    return [=](std::int64_t t) {
        for (const auto& [from, until] : spans)
            if (t >= from && t < until)
                return bytesPerSecond;
        return 2048.0;
    };
}

std::function<bool(std::int64_t)> Outside(std::int64_t from, std::int64_t until) {
    return [=](std::int64_t t) { return t < from || t >= until; };
}

std::function<bool(std::int64_t)> Inside(std::int64_t from, std::int64_t until) {
    return [=](std::int64_t t) { return t >= from && t < until; };
}

void RunScenarios(const std::vector<Scenario>& scenarios) {
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(Play(s), s.firesAtMs) << "fired at (ms after Apply)";
    }
}

} // namespace

// Against "below 100 KB/s".
TEST(WorkScenario, Downloads) {
    RunScenarios({
        {"a 10 s update check at Apply, the real download at 7:00-20:00 (5 min)", rsDownloadsFinish,
         5,
         [](Machine& m) {
             m.rate = Download({{0, 10 * Sec}, {7 * Min, 20 * Min}});
         },
         25 * Min},
        {"a 10 s update check and nothing after it", rsDownloadsFinish, 5,
         [](Machine& m) {
             m.rate = Download({{0, 10 * Sec}});
         },
         -1, 60 * Min},
        {"router reboot: no interface up 10:00-22:00 in a download until 30:00 (10 min)",
         rsDownloadsFinish, 10,
         [](Machine& m) {
             m.rate = Download({{0, 10 * Min}, {22 * Min, 30 * Min}});
             m.networkUp = Outside(10 * Min, 22 * Min);
         },
         40 * Min},
        // Quiet for 2 of its 10 minutes before the outage; the 8 left count after it, from the
        // look that takes a new baseline.
        {"no interface up after the download: the count holds through it", rsDownloadsFinish, 10,
         [](Machine& m) {
             m.rate = Download({{0, 5 * Min}});
             m.networkUp = Outside(7 * Min + 2 * Sec, 19 * Min + 2 * Sec);
         },
         19 * Min + 5 * Sec + 8 * Min},
        {"every reading failing for 12 minutes holds the count too", rsDownloadsFinish, 10,
         [](Machine& m) {
             m.rate = Download({{0, 5 * Min}});
             m.fails = Inside(7 * Min + 2 * Sec, 19 * Min + 2 * Sec);
         },
         19 * Min + 5 * Sec + 8 * Min},
        {"a download with a pause of 4 minutes (5 min)", rsDownloadsFinish, 5,
         [](Machine& m) {
             m.rate = Download({{0, 10 * Min}, {14 * Min, 30 * Min}});
         },
         35 * Min},
    });
}

// Against "below 10 %": the total, and where one processor is less than that, the busiest
// processors.
TEST(WorkScenario, Processor) {
    RunScenarios({
        {"16 processors: a 20 s multi-threaded phase, then a single-threaded render until 15:00",
         rsProcessorIdle, 5,
         [](Machine& m) {
             m.processors = 16;
             m.loads = {Noise(1), Threads(8, 0, 20 * Sec), OneThread(20 * Sec, 15 * Min)};
         },
         20 * Min},
        {"a single-threaded render until 10:00 on 4 processors", rsProcessorIdle, 5,
         [](Machine& m) {
             m.processors = 4;
             m.loads = {Noise(2, 1, 5), OneThread(0, 10 * Min)};
         },
         15 * Min},
        {"a single-threaded render until 10:00 on 16 processors (6 % of the total)",
         rsProcessorIdle, 5,
         [](Machine& m) {
             m.processors = 16;
             m.loads = {Noise(3), OneThread(0, 10 * Min)};
         },
         15 * Min},
        {"a single-threaded render until 10:00 on 64 processors (1.6 % of the total)",
         rsProcessorIdle, 5,
         [](Machine& m) {
             m.processors = 64;
             m.loads = {Noise(4), OneThread(0, 10 * Min)};
         },
         15 * Min},
        {"noise of 3-8 % on 16 processors alone starts nothing", rsProcessorIdle, 5,
         [](Machine& m) {
             m.processors = 16;
             m.loads = {Noise(5)};
         },
         -1, 60 * Min},
        {"noise on 16 processors, a single-threaded job 5:00-12:00: after the job", rsProcessorIdle,
         5,
         [](Machine& m) {
             m.processors = 16;
             m.loads = {Noise(6), OneThread(5 * Min, 12 * Min)};
         },
         17 * Min},
        {"noise on 64 processors, a job on 4 threads until 30:00 (10 min)", rsProcessorIdle, 10,
         [](Machine& m) {
             m.processors = 64;
             m.loads = {Noise(8), Threads(4, 0, 30 * Min), OneThread(0, 30 * Min, 9)};
         },
         40 * Min},
        {"the processors cannot be read for a minute within the quiet minutes", rsProcessorIdle, 5,
         [](Machine& m) {
             m.processors = 16;
             m.loads = {Noise(10), OneThread(0, 10 * Min)};
             m.fails = Inside(12 * Min + 2 * Sec, 13 * Min + 2 * Sec);
         },
         16 * Min + 5 * Sec},
    });
}

// "No input" for the minutes.
TEST(WorkScenario, Away) {
    RunScenarios({
        {"asleep 10:00-70:00, lid opened, no key yet (30 min)", rsUserAway, 30,
         [](Machine& m) {
             m.sleeps = {{10 * Min, 70 * Min}};
         },
         100 * Min},
        {"a full-screen video keeps the display on for 2 h with no input (30 min)", rsUserAway, 30,
         [](Machine& m) { m.displayKept = Inside(0, 120 * Min); }, 150 * Min, 4 * 60 * Min},
        {"input at 20:00 (30 min)", rsUserAway, 30, [](Machine& m) { m.inputs = {20 * Min}; },
         50 * Min},
        {"away from Apply (30 min)", rsUserAway, 30, [](Machine&) {}, 30 * Min},
    });
}

// A program: its file name from any folder, and what its processes start.
TEST(WorkScenario, Program) {
    const auto render = [](unsigned long id, std::int64_t from, std::int64_t until,
                           unsigned long parent = 4) {
        return SimProcess{id, parent, L"render.exe", from, until};
    };
    RunScenarios({
        {"updater: ends at 5:00, its new version starts from a versioned folder at 5:05 and "
         "runs until 12:00 (1 min)",
         rsProgramCloses, 1,
         [&](Machine& m) {
             m.processes = {render(100, -Min, 5 * Min), render(200, 5 * Min + 5 * Sec, 12 * Min)};
         },
         13 * Min},
        {"it starts a child of the same file name in %TEMP% at 0:30 and ends at 1:00; the child "
         "runs until 8:00 (1 min)",
         rsProgramCloses, 1,
         [&](Machine& m) {
             m.processes = {render(100, -Min, Min), render(300, 30 * Sec, 8 * Min, 100)};
         },
         9 * Min},
        {"it starts setup.exe at 0:30, which starts install.exe at 2:00; all but install.exe end "
         "by 3:00, install.exe at 7:00 (1 min)",
         rsProgramCloses, 1,
         [&](Machine& m) {
             m.processes = {render(100, -Min, Min),
                            {300, 100, L"setup.exe", 30 * Sec, 3 * Min},
                            {400, 300, L"install.exe", 2 * Min, 7 * Min}};
         },
         8 * Min},
        {"0 minutes, relaunched 5 s after its end at 2:00, the relaunch ends at 6:00",
         rsProgramCloses, 0,
         [&](Machine& m) {
             m.processes = {render(100, -Min, 2 * Min), render(200, 2 * Min + 5 * Sec, 6 * Min)};
         },
         6 * Min + 5 * Sec},
        {"0 minutes, ends at 2:00 and stays closed: two looks 5 s apart", rsProgramCloses, 0,
         [&](Machine& m) { m.processes = {render(100, -Min, 2 * Min)}; }, 2 * Min + 5 * Sec},
        {"a reading fails at 1:40, the program ends at 1:44.9 (1 min)", rsProgramCloses, 1,
         [&](Machine& m) {
             m.processes = {render(100, -Min, Min + 44900)};
             m.fails = Inside(Min + 40 * Sec, Min + 41 * Sec);
         },
         2 * Min + 45 * Sec},
        // The look at its end fails, so the next one finds the id taken already.
        {"its id passes at 1:02 to another program, which starts helper.exe at 1:03 (3 min)",
         rsProgramCloses, 3,
         [&](Machine& m) {
             m.processes = {render(100, -Min, Min),
                            {100, 4, L"other.exe", Min + 2 * Sec, Never},
                            {500, 100, L"helper.exe", Min + 3 * Sec, Never}};
             m.fails = Inside(Min, Min + Sec);
         },
         4 * Min + 5 * Sec},
    });
}

// "/closed <process id>": that process and what it starts, not every copy of its file.
TEST(WorkScenario, ProgramByProcessId) {
    Scenario byId{"python.exe 4242 ends at 3:00, another python.exe runs throughout (1 min)",
                  rsProgramCloses,
                  1,
                  [](Machine& m) {
                      m.processes = {{4242, 4, L"python.exe", -Min, 3 * Min},
                                     {5000, 4, L"python.exe", -Min, Never},
                                     {6000, 4242, L"worker.exe", Min, 5 * Min}};
                  },
                  6 * Min,
                  3 * 60 * Min,
                  L"C:\\Python\\python.exe",
                  4242};
    SCOPED_TRACE(byId.name);
    EXPECT_EQ(Play(byId), byId.firesAtMs) << "after its child worker.exe ended";
}

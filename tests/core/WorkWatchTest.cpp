// Waiting for work to end, through a scripted machine: no fire on what never started, on a short
// dip or on what could not be measured; a fire once the condition held for the minutes.
#include "UserError.h"
#include "WorkWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Fail makes every reading over that span return nothing; Backwards shrinks the byte and processor
// counters below their last reading; NewInterface brings up an interface whose traffic a quick
// network reading does not see.
enum class Event { None, Fail, Backwards, NewInterface };

// One sample, `ms` after the one before: what happened over that span.
struct Step {
    std::int64_t ms;
    // KB/s for the network, busy percent for the processor, processes of the program running,
    // or 1 for input by the user during the span.
    double value;
    Event event = Event::None;
};

// `seconds` of samples every 2 s with the same value.
std::vector<Step> For(int seconds, double value, Event event = Event::None) {
    // Odd seconds round down and under 2 s gives no steps at all, so the event is then dropped
    // too; For(3, x) is one 2000 ms step. Only the first step of a part carries the event.
    std::vector<Step> steps(static_cast<std::size_t>(seconds / 2), Step{2000, value});
    if (!steps.empty())
        steps.front().event = event;
    return steps;
}

std::vector<Step> Then(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Plays the steps: each reading is what the span before it left behind.
class ScriptedMachine : public IWorkSampler {
public:
    std::int64_t nowMs = 1000000;
    std::uint64_t bytes = 5000000;
    std::uint64_t interfaces = 1;
    // As the last full reading found them: a quick one does not see traffic on the others.
    std::uint64_t seenInterfaces = 1;
    // Bytes counted on interfaces that came up after the last full reading; a full reading clears
    // it.
    std::uint64_t unseenBytes = 0;
    // Idle first, then total, in 100-nanosecond units: Play adds 10000 of them per millisecond.
    ProcessorTime cpu{7000000, 9000000};
    // The user counts as having just given input at Apply, so an away count runs from the start.
    std::int64_t lastInputMs = nowMs;
    int running = 1;
    bool fail = false;

    void Play(const Step& s) {
        nowMs += s.ms;
        // Holds for this span only: the next Play clears it, so one Fail step fails exactly one
        // look.
        fail = s.event == Event::Fail;
        if (s.event == Event::NewInterface)
            ++interfaces;
        // KB/s times 1024 times the span in seconds; 800 KB/s over 2000 ms sends 1638400 bytes.
        const auto sent =
            static_cast<std::uint64_t>(s.value * 1024 * static_cast<double>(s.ms) / 1000);
        bytes += sent;
        // The traffic moved to the interface that came up.
        if (interfaces != seenInterfaces)
            unseenBytes += sent;
        // The idle share is 100 less the busy percent; at 95 % over 2000 ms the span is 20000000
        // and idle grows by 1000000.
        const auto span = static_cast<std::uint64_t>(s.ms * 10000);
        cpu.total += span;
        cpu.idle += static_cast<std::uint64_t>(static_cast<double>(span) * (100 - s.value) / 100);
        // The one value feeds all four readings at once, so 99.9 here also means 99 processes and
        // some input.
        running = static_cast<int>(s.value);
        // Any positive value is input, placed halfway through the span; a 2000 ms step puts it
        // 1000 ms before now.
        if (s.value > 0)
            lastInputMs = nowMs - s.ms / 2;
        // Done after this span's additions, so the next reading is a quarter of the counters and
        // smaller than the last.
        if (s.event == Event::Backwards) {
            bytes /= 4;
            cpu = {cpu.idle / 4, cpu.total / 4};
        }
        if (s.event == Event::NewInterface) {
            bytes += 1000; // its own counter joins the sum
            unseenBytes += 1000;
        }
        // Keeps the quick reading's bytes - unseenBytes from wrapping once Backwards has quartered
        // bytes.
        unseenBytes = std::min(unseenBytes, bytes);
    }

    std::optional<NetCounters> Network(NetRead read) override {
        if (fail)
            return std::nullopt;
        // Hides both the new interface and its bytes: only a full reading catches up.
        if (read == NetRead::Quick)
            return NetCounters{bytes - unseenBytes, seenInterfaces};
        seenInterfaces = interfaces;
        unseenBytes = 0;
        return NetCounters{bytes, interfaces};
    }
    std::optional<CpuTimes> Processor() override {
        if (fail)
            return std::nullopt;
        return CpuTimes{{cpu}};
    }
    std::optional<Presence> UserPresence() override {
        if (fail)
            return std::nullopt;
        // The first field is the milliseconds since the last input.
        return Presence{nowMs - lastInputMs, false};
    }
    // Path, process id and read kind are ignored: the count is whatever the last step set.
    std::optional<int> ProgramRunning(const std::wstring&, unsigned long, ProgramRead) override {
        if (fail)
            return std::nullopt;
        return running;
    }
};

// Every case shares these thresholds: busy at 10 % or more, traffic at 100 KB/s or more.
TScheduleInput Waiting(int start) {
    TScheduleInput in;
    in.RelativeAction = start;
    in.CpuPercentBelow = 10;
    in.NetKBpsBelow = 100;
    in.ProgramPath = L"C:\\Tools\\render.exe";
    return in;
}

struct Case {
    const char* name;
    std::int64_t minutes;
    std::vector<Step> steps;
    // Milliseconds after Apply of the first look that fires; -1: none fires.
    std::int64_t firesAtMs;
};

void RunCases(int start, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMachine machine;
        const std::int64_t applyMs = machine.nowMs;
        // Built before any step, so its baseline is the starting counters at applyMs.
        WorkWatch watch(Waiting(start), c.minutes, machine, applyMs);
        std::int64_t firedAt = -1;
        for (const Step& step : c.steps) {
            machine.Play(step);
            // Look runs once after every step, at the step's end time, so a fire time is always a
            // sum of step spans.
            if (watch.Look(machine, machine.nowMs)) {
                EXPECT_EQ(firedAt, -1) << "fired twice";
                firedAt = machine.nowMs - applyMs;
            }
        }
        EXPECT_EQ(firedAt, c.firesAtMs);
    }
}

constexpr std::int64_t Min = 60000;

} // namespace

// Rates in KB/s against "below 100 KB/s".
TEST(WorkWatch, DownloadsFinish) {
    // Fires are timed from the last look that saw traffic: in "a burst restarts the count" the 2 s
    // burst ends at 142000 ms and the fire comes 2 min later. In "a long gap" the single 90000 ms
    // span averages only 1 KB/s, yet no fire follows.
    RunCases(rsDownloadsFinish,
             {
                 {"never active: no fire", 1, For(300, 20), -1},
                 {"dip shorter than the minutes", 2,
                  Then({For(60, 800), For(100, 5), For(60, 900)}), -1},
                 {"a burst shorter than the sustained span is no work", 2,
                  Then({For(20, 800), For(300, 5)}), -1},
                 {"sustained quiet fires at the minutes, not before", 2,
                  Then({For(40, 800), For(300, 5)}), 40000 + 2 * Min},
                 {"a burst restarts the count", 2,
                  Then({For(40, 800), For(100, 5), For(2, 500), For(300, 5)}), 142000 + 2 * Min},
                 {"exactly the threshold is traffic", 1,
                  Then({For(40, 800), For(60, 100), For(10, 99)}), -1},
                 {"counter going backwards restarts the count", 1,
                  Then({For(40, 800), For(50, 5), For(30, 5, Event::Backwards)}), -1},
                 {"an interface appearing restarts the count", 1,
                  Then({For(40, 800), For(50, 5), For(30, 5, Event::NewInterface)}), -1},
                 {"traffic moving to an interface that came up after the last full reading", 1,
                  Then({For(40, 800), For(52, 5), For(40, 800, Event::NewInterface)}), -1},
                 // Held for the failed look and the new baseline after it.
                 {"a failed reading holds the count", 1,
                  Then({For(40, 800), For(50, 5), For(30, 5, Event::Fail)}), 104000},
                 {"after an anomaly the count runs from it", 1,
                  Then({For(40, 800), For(50, 5), For(80, 5, Event::Backwards)}), 92000 + 1 * Min},
                 {"a long gap between samples is no quiet", 1,
                  Then({For(40, 800), {{90000, 1}}, For(20, 5)}), -1},
             });
}

// Busy percent against "below 10 %".
TEST(WorkWatch, ProcessorIdle) {
    // "One busy sample restarts the count": the 40 % sample ends at 92000 ms and the fire comes
    // one minute later. In the failed case the fail falls on the look at 82000 ms, a new baseline
    // follows at 84000 ms, and the minute from 40000 ms is pushed 4000 ms on to 104000 ms.
    RunCases(rsProcessorIdle,
             {
                 {"never busy: no fire", 1, For(300, 3), -1},
                 {"dip shorter than the minutes", 5,
                  Then({For(60, 95), For(240, 2), For(4, 60), For(60, 2)}), -1},
                 {"busy for less than the sustained span: no work begun", 5,
                  Then({For(20, 95), For(400, 2)}), -1},
                 {"sustained idle fires at the minutes", 5, Then({For(40, 95), For(400, 2)}),
                  40000 + 5 * Min},
                 {"one busy sample restarts the count", 1,
                  Then({For(40, 95), For(50, 2), For(2, 40), For(100, 2)}), 92000 + Min},
                 {"counter going backwards restarts the count", 1,
                  Then({For(40, 95), For(40, 2), For(40, 2, Event::Backwards)}), -1},
                 {"a failed reading holds the count", 1,
                  Then({For(40, 95), For(40, 2), For(40, 2, Event::Fail)}), 104000},
             });
}

// Processes of the program running.
TEST(WorkWatch, ProgramCloses) {
    // With 0 minutes the program is first found gone at 12000 ms; 16000 ms is only 4 s later, so
    // the look at 18000 ms fires. In the failed case it is first found gone at 4000 ms, and the
    // first look at least 5 s on is 10000 ms. With several processes the count first reaches 0 at
    // 52000 ms, giving 58000 ms.
    RunCases(rsProgramCloses,
             {
                 {"ended, 0 minutes: once two looks 5 s apart found it gone", 0,
                  Then({For(10, 1), For(10, 0)}), 18000},
                 {"stays closed: the minutes from the first look that finds it gone", 1,
                  Then({For(10, 1), For(120, 0)}), 12000 + Min},
                 {"relaunched within the minutes keeps waiting", 1,
                  Then({For(10, 1), For(40, 0), For(20, 1), For(50, 0)}), -1},
                 {"relaunched, then closed for the minutes", 1,
                  Then({For(10, 1), For(40, 0), For(20, 1), For(90, 0)}), 72000 + Min},
                 {"several processes: after the last", 0,
                  Then({For(10, 3), For(20, 2), For(20, 1), For(8, 0)}), 58000},
                 {"a failed reading is not an end", 0, For(10, 0, Event::Fail), 10000},
             });
}

// 1: the user typed or moved the mouse during the span.
TEST(WorkWatch, UserAway) {
    // In the input case the input falls at 41000 ms, the midpoint of the span ending at 42000 ms;
    // a minute later is 101000 ms, so the look at 102000 ms fires.
    RunCases(rsUserAway, {
                             {"away from Apply on", 1, For(120, 0), Min},
                             {"input within the minutes restarts the count", 1,
                              Then({For(40, 0), For(2, 1), For(120, 0)}), 102000},
                             {"busy user: no fire", 1, For(300, 1), -1},
                             {"a failed reading is no input", 1,
                              Then({For(40, 0), For(40, 0, Event::Fail)}), Min},
                         });
}

TEST(WorkWatch, ProgramNotRunningAtApplyIsRefused) {
    ScriptedMachine machine;
    machine.running = 0;
    try {
        WorkWatch watch(Waiting(rsProgramCloses), 1, machine, 0);
        FAIL() << "accepted a program that is not running";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(), L"\"render.exe\" is not running, so there is nothing to wait for");
    }
    TScheduleInput none = Waiting(rsProgramCloses);
    none.ProgramPath.clear();
    EXPECT_THROW(WorkWatch(none, 1, machine, 0), UserError);
}

TEST(WorkWatch, HintSaysWhatItWaitsForAndHowFar) {
    ScriptedMachine machine;
    // Before any step the watch has seen no activity.
    WorkWatch net(Waiting(rsDownloadsFinish), 10, machine, machine.nowMs);
    EXPECT_EQ(net.Describe(L"Turn Off"), L"Turn Off when downloads finish: waiting for activity");
    const auto play = [&machine](WorkWatch& watch, const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            machine.Play(s);
            watch.Look(machine, machine.nowMs);
        }
    };
    // 2360 KB/s over 1024 gives 2.30 and shows as 2.3 MB/s, though one sample is not yet activity.
    play(net, For(2, 2360));
    EXPECT_EQ(net.Describe(L"Turn Off"),
              L"Turn Off when downloads finish: waiting for activity, 2.3 MB/s now");
    play(net, For(30, 2360));
    EXPECT_EQ(net.Describe(L"Turn Off"),
              L"Turn Off when downloads finish: 2.3 MB/s now, below 100 KB/s for 10 min");
    // 250 s of quiet is 4.17 minutes and shows as 4.
    play(net, For(250, 12));
    EXPECT_EQ(net.Describe(L"Turn Off"),
              L"Turn Off when downloads finish: quiet for 4 of 10 min, 12 KB/s now");
    // The reading shows as it was compared: never rounded up to the threshold.
    play(net, For(2, 99.9));
    EXPECT_EQ(net.Describe(L"Turn Off"),
              L"Turn Off when downloads finish: quiet for 4 of 10 min, 99 KB/s now");

    WorkWatch cpu(Waiting(rsProcessorIdle), 5, machine, machine.nowMs);
    play(cpu, For(40, 43));
    EXPECT_EQ(cpu.Describe(L"Restart"),
              L"Restart when the processor is idle: 43 % now, below 10 % for 5 min");
    play(cpu, For(2, 9.6));
    // 9.6 % shows as 9, under the threshold, and the count has just begun.
    EXPECT_EQ(cpu.Describe(L"Restart"),
              L"Restart when the processor is idle: quiet for 0 of 5 min, 9 % now");
    play(cpu, For(2, 2, Event::Fail));
    EXPECT_EQ(cpu.Describe(L"Restart"), L"Restart when the processor is idle: the processor "
                                        L"cannot be read, the count holds at 0 of 5 min");
    // Clears the fail left from the last step, so the watches built next read the machine at their
    // Apply.
    machine.Play({2000, 2});

    TScheduleInput program = Waiting(rsProgramCloses);
    // A name of 200 characters, so the hint must be cut to 127 characters with "..." kept before "
    // closes".
    program.ProgramPath = L"C:\\Games\\" + std::wstring(200, L'x') + L".exe";
    machine.running = 1;
    WorkWatch closes(program, 0, machine, machine.nowMs);
    const std::wstring hint = closes.Describe(L"Hibernate");
    EXPECT_EQ(hint.size(), 127u);
    EXPECT_EQ(hint.substr(0, 20), L"Hibernate when xxxxx");
    EXPECT_EQ(hint.substr(hint.size() - 20), L"x... closes: running");
    TScheduleInput byId = Waiting(rsProgramCloses);
    // The path stays render.exe, so the hint names both the file and the process id.
    byId.ProgramProcessId = 4242;
    WorkWatch process(byId, 1, machine, machine.nowMs);
    EXPECT_EQ(process.Describe(L"Turn Off"),
              L"Turn Off when render.exe (process 4242) closes: running, then closed for 1 min");
    EXPECT_EQ(process.Purpose(), L"waiting for render.exe (process 4242) to close");

    WorkWatch away(Waiting(rsUserAway), 10, machine, machine.nowMs);
    // Nine 20 s steps, 180 s with no input, which shows as 3 of 10 min; For would give only 2 s
    // steps.
    play(away, {{20000, 0},
                {20000, 0},
                {20000, 0},
                {20000, 0},
                {20000, 0},
                {20000, 0},
                {20000, 0},
                {20000, 0},
                {20000, 0}});
    EXPECT_EQ(away.Describe(L"Standby"), L"Standby when you are away: away for 3 of 10 min");
}

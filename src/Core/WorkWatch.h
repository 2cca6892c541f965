#pragma once
// Waiting for work to end: network traffic or processor use that stays low, a program that stays
// closed, or a user who stays away, for a number of minutes in a row. Fed a sample on each tick
// with real elapsed milliseconds; it never fires on what it could not measure.
#include "ScheduleInput.h"
#include "WorkSampler.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The longest gap between two samples of a rate that still counts: a longer one (the computer
// slept, the program was held up) averages a burst away.
inline constexpr std::int64_t MaxSampleGapMs = 30000;
// How often the tick samples while waiting: often enough to act within seconds of the end,
// seldom enough to cost next to nothing while the work goes on.
inline constexpr unsigned WorkSampleMs = 5000;

// How often a network wait reads every interface; in between it reads the ones it counts, and it
// reads them all again before it fires.
inline constexpr std::int64_t FullNetReadMs = 60000;

// Work has begun once its measure stays busy this long without a quiet sample. Update checks,
// virus scans of a new file and programs starting are busy for seconds; the work a wait is for
// lasts minutes. Six looks in a row also keep one unlucky sample of noise from starting it.
inline constexpr std::int64_t SustainedBusyMs = 30000;

// One processor's worth of work on the two busiest processors (a thread the system moves between
// two of them in one sample) is a single-threaded job, where the total cannot show it.
inline constexpr double OneProcessorBusy = 0.9;

// How often a program wait lists every process while the program runs (to find what it started
// and copies started meanwhile) and once it has been closed for a minute; in that first minute,
// when updaters start the new version, and before it fires, it lists them at every look.
inline constexpr std::int64_t FullProgramReadMs = 60000;
inline constexpr std::int64_t ClosedProgramReadMs = 30000;

enum class WorkPhase {
    // Not yet busy for the sustained span since Apply: nothing to wait for yet.
    AwaitingActivity,
    // The last sample was above the threshold, or the program runs.
    Busy,
    // Counting the minutes.
    Quiet,
    // Nothing could be measured (no network, a failed reading): the count holds where it is.
    Held,
    // Held for the minutes: the action is due.
    Done,
};

// How far a wait is, as the hint tells it apart from the reading.
struct WorkProgress {
    WorkPhase phase = WorkPhase::AwaitingActivity;
    std::int64_t quietMinutes = 0;
    bool operator==(const WorkProgress&) const = default;
};

class WorkWatch {
public:
    // Starts at Apply with a first sample. Throws UserError when the program to wait for is not
    // running or none is given.
    WorkWatch(const TScheduleInput& input, std::int64_t minutes, IWorkSampler& sampler,
              std::int64_t nowMs);

    // One sample on the tick. True once, when the condition has held for the minutes.
    bool Look(IWorkSampler& sampler, std::int64_t nowMs);
    // The computer resumed from sleep: time asleep is not time away.
    void Resumed(std::int64_t nowMs);

    [[nodiscard]] int Start() const { return start_; }
    [[nodiscard]] WorkPhase Phase() const;
    // Whole minutes the condition has held, at most the minutes asked for.
    [[nodiscard]] std::int64_t QuietMinutes() const;
    [[nodiscard]] WorkProgress Progress() const { return {Phase(), QuietMinutes()}; }
    // The last reading as it was compared ("2.3 MB/s", "43 %"); empty when there is none.
    [[nodiscard]] std::wstring ReadingText() const;
    // What it waits for and how far it is, for the tray hint: at most `limit` characters.
    [[nodiscard]] std::wstring Describe(const std::wstring& actionName,
                                        std::size_t limit = 127) const;
    // What it waits for, as `powercfg /requests` shows the reason the computer is kept on.
    [[nodiscard]] std::wstring Purpose() const;

private:
    // One measured sample over `spanMs`: busy or not.
    void Count(bool busy, std::int64_t spanMs);
    // What cannot be compared with the sample before (a counter going backwards, interfaces
    // changed, a long gap): the count starts again and this sample is the new baseline.
    void Restart();
    // Nothing measured: the count holds where it is, and the next reading is a baseline only.
    void Hold();
    void LookNetwork(IWorkSampler& sampler, std::int64_t nowMs);
    // Before a network wait fires: no interface came or went since the last full reading.
    [[nodiscard]] bool SameInterfaces(IWorkSampler& sampler, std::int64_t nowMs);
    void LookProcessor(IWorkSampler& sampler, std::int64_t nowMs);
    void LookProgram(IWorkSampler& sampler, std::int64_t nowMs);
    // Before a program wait fires: every process listed, so a new copy is not missed.
    [[nodiscard]] bool NoneListed(IWorkSampler& sampler);
    void LookAway(IWorkSampler& sampler, std::int64_t nowMs);
    [[nodiscard]] bool Due() const;
    [[nodiscard]] std::wstring ThresholdText() const;
    [[nodiscard]] std::wstring ProgramName() const;
    [[nodiscard]] std::wstring HeldText() const;

    int start_;
    std::int64_t minutes_;
    // Processor percent, or bytes per second.
    double threshold_ = 0;
    std::wstring programPath_;
    unsigned long processId_ = 0;

    bool begun_ = false;
    // How long the measure has been busy without a break, until the work has begun.
    std::int64_t busyRunMs_ = 0;
    bool busy_ = false;
    bool held_ = false;
    // The last reading that could not be taken found no network at all.
    bool noNetwork_ = false;
    bool done_ = false;
    // How long the condition has held.
    std::int64_t quietMs_ = 0;
    // The baseline of a rate and when it was taken; after a hold the next reading is one.
    std::optional<NetCounters> lastNet_;
    std::optional<CpuTimes> lastCpu_;
    bool rebase_ = false;
    std::int64_t lastFullNetMs_ = 0;
    bool lastNetFull_ = false;
    std::int64_t lastAtMs_ = 0;
    std::int64_t lastLookMs_ = 0;
    std::int64_t lastFullProgramMs_ = 0;
    // Away is counted from no earlier than this: Apply, a resume, a kept display.
    std::int64_t awayFromMs_ = 0;
    bool displayKept_ = false;
    // Bytes per second, processor percent, processes running or milliseconds without input.
    std::optional<double> reading_;
    // The processor was busy on one processor while the total stayed low.
    bool oneProcessor_ = false;
};

// A rate as the user reads it and as it is compared, never rounded up: "850 KB/s", "2.3 MB/s"
// (1 KB = 1024 bytes).
[[nodiscard]] std::wstring RateText(double bytesPerSecond);

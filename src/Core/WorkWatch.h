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

enum class WorkPhase {
    // Nothing above the threshold since Apply: nothing started, nothing to wait for yet.
    AwaitingActivity,
    // The last sample was above the threshold, the program runs, or nothing was measured.
    Busy,
    // Counting the minutes.
    Quiet,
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

    [[nodiscard]] int Start() const { return start_; }
    [[nodiscard]] WorkPhase Phase() const;
    // Whole minutes the condition has held, at most the minutes asked for.
    [[nodiscard]] std::int64_t QuietMinutes(std::int64_t nowMs) const;
    [[nodiscard]] WorkProgress Progress(std::int64_t nowMs) const {
        return {Phase(), QuietMinutes(nowMs)};
    }
    // The last reading as the user reads it ("2.3 MB/s", "43 %"); empty when there is none.
    [[nodiscard]] std::wstring ReadingText() const;
    // What it waits for and how far it is, for the tray hint: at most `limit` characters.
    [[nodiscard]] std::wstring Describe(const std::wstring& actionName, std::int64_t nowMs,
                                        std::size_t limit = 127) const;

private:
    // A sample above the threshold, or the program running: the count starts again.
    void Active(std::int64_t nowMs);
    // What could not be measured, or cannot be compared with the sample before: the count
    // starts again from here, and the next sample is a new baseline.
    void Anomaly(std::int64_t nowMs);
    // A rate read against the threshold: at or above it is activity.
    void Compare(double reading, std::int64_t nowMs);
    void LookNetwork(IWorkSampler& sampler, std::int64_t nowMs);
    // Before a network wait fires: no interface came or went since the last full reading.
    [[nodiscard]] bool SameInterfaces(IWorkSampler& sampler, std::int64_t nowMs);
    void LookProcessor(IWorkSampler& sampler, std::int64_t nowMs);
    void LookProgram(IWorkSampler& sampler, std::int64_t nowMs);
    void LookAway(IWorkSampler& sampler, std::int64_t nowMs);
    [[nodiscard]] std::wstring ThresholdText() const;

    int start_;
    std::int64_t minutes_;
    // Processor percent, or bytes per second.
    double threshold_ = 0;
    std::wstring programPath_;
    unsigned long processId_ = 0;

    bool activitySeen_ = false;
    bool busy_ = false;
    bool done_ = false;
    std::int64_t quietSinceMs_ = 0;
    // The baseline of a rate and when it was taken.
    std::optional<NetCounters> lastNet_;
    std::optional<CpuTimes> lastCpu_;
    std::int64_t lastFullNetMs_ = 0;
    bool lastNetFull_ = false;
    std::int64_t lastAtMs_ = 0;
    // Bytes per second, processor percent, processes running or milliseconds without input.
    std::optional<double> reading_;
};

// A rate as the user reads it: "850 KB/s", "2.3 MB/s" (1 KB = 1024 bytes).
[[nodiscard]] std::wstring RateText(double bytesPerSecond);

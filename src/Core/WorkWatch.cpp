/*
 * Decides when a wait for work to end is due, from readings taken on each tick. The constructor
 * takes a first reading. Each Look sends the reading to the reader for its start (network,
 * processor, program or away), which updates the shared state through Count, Hold or Restart:
 * begun_, busy_, held_, quietMs_, reading_ and the baseline in lastNet_/lastCpu_ with lastAtMs_.
 * Once Due holds, network and program waits take one more full reading before done_ is set. Phase,
 * QuietMinutes, ReadingText and Describe turn the same state into text for the tray hint.
 */
#include "WorkWatch.h"

#include "NumberText.h"
#include "UserError.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int64_t MinuteMs = 60000;
constexpr double BytesPerKB = 1024;
// The tick's clock moves in steps of about 16 ms: a timer of 5 s may read a little short.
constexpr std::int64_t TickSlackMs = 100;

// Cut, never rounded, to the decimals shown: what shows below a whole threshold is below it.
std::wstring Number(double value, int decimals) {
    // Floors the scaled value; the 1e-9 keeps a product a hair under a whole number from losing
    // one. For example, 2.39 with 1 decimal gives scaled 23, which shows whole part 2 and fraction
    // 3.
    const double scale = std::pow(10.0, decimals);
    const auto scaled = static_cast<long long>(std::floor(std::max(0.0, value) * scale + 1e-9));
    const auto unit = static_cast<long long>(scale);
    std::wstring text = DecimalText(scaled / unit);
    if (decimals > 0)
        text += L'.' + PaddedText(scaled % unit, static_cast<std::size_t>(decimals));
    return text;
}

} // namespace

// Below 1024 KB/s the rate shows in whole KB, above in MB with one decimal. For example, 1048575
// B/s shows "1023 KB/s", not 1024, and 1572864 B/s shows "1.5 MB/s".
std::wstring RateText(double bytesPerSecond) {
    const double kb = std::max(0.0, bytesPerSecond) / BytesPerKB;
    if (kb < BytesPerKB)
        return Number(kb, 0) + L" KB/s";
    return Number(kb / BytesPerKB, 1) + L" MB/s";
}

// Minutes below 0 become 0. Every timestamp starts at nowMs, so the first Look measures from
// construction.
WorkWatch::WorkWatch(const TScheduleInput& input, std::int64_t minutes, IWorkSampler& sampler,
                     std::int64_t nowMs)
    : start_(input.RelativeAction), minutes_(std::max<std::int64_t>(0, minutes)),
      programPath_(input.ProgramPath), processId_(input.ProgramProcessId), lastAtMs_(nowMs),
      lastLookMs_(nowMs), lastFullProgramMs_(nowMs), awayFromMs_(nowMs) {
    switch (start_) {
    case rsDownloadsFinish: {
        // The setting is in KB/s; values below 1 take the default. For example, 50 becomes 51200
        // bytes per second.
        const int below = input.NetKBpsBelow >= 1 ? input.NetKBpsBelow : DefaultNetKBpsBelow;
        threshold_ = below * BytesPerKB;
        lastNet_ = sampler.Network(NetRead::Full);
        lastFullNetMs_ = nowMs;
        lastNetFull_ = true;
        // A failed reading, or one with no interface up, holds from the start. noNetwork_ tells
        // the two apart for HeldText.
        if (!lastNet_ || lastNet_->up == 0) {
            noNetwork_ = lastNet_.has_value();
            Hold();
        }
        break;
    }
    case rsProcessorIdle: {
        // Percentages outside 1..100 fall back to the default.
        const int below = input.CpuPercentBelow >= 1 && input.CpuPercentBelow <= 100
                              ? input.CpuPercentBelow
                              : DefaultCpuPercentBelow;
        threshold_ = below;
        lastCpu_ = sampler.Processor();
        if (!lastCpu_)
            Hold();
        break;
    }
    case rsProgramCloses: {
        if (programPath_.empty() && processId_ == 0)
            throw UserError(L"Choose the program to wait for");
        const std::optional<int> running =
            sampler.ProgramRunning(programPath_, processId_, ProgramRead::Full);
        // A program that is not running cannot close, so the wait is refused with its name.
        if (!running || *running <= 0)
            throw UserError(L"\"" + ProgramName() +
                            L"\" is not running, so there is nothing to wait for");
        // Busy and begun at once; quiet time starts from the first look that finds it gone.
        reading_ = *running;
        // The program runs: that is the work, begun.
        begun_ = true;
        busy_ = true;
        break;
    }
    // LookAway computes quietMs_ itself on every look, so Count is never used here.
    default:
        // The user was there a moment ago: Apply was the last input.
        begun_ = true;
        break;
    }
}

bool WorkWatch::Look(IWorkSampler& sampler, std::int64_t nowMs) {
    // Done stays done, so Look returns true only once.
    if (done_)
        return false;
    switch (start_) {
    case rsDownloadsFinish:
        LookNetwork(sampler, nowMs);
        break;
    case rsProcessorIdle:
        LookProcessor(sampler, nowMs);
        break;
    case rsProgramCloses:
        LookProgram(sampler, nowMs);
        break;
    default:
        LookAway(sampler, nowMs);
        break;
    }
    // Set after the reader, which needs the previous look's time for its span; NoneListed compares
    // against this value.
    lastLookMs_ = nowMs;
    // The confirming full reading is taken only when otherwise due. It may Restart or Count the
    // wait back to busy, which leaves done_ false.
    if (Due() && (start_ != rsDownloadsFinish || SameInterfaces(sampler, nowMs)) &&
        (start_ != rsProgramCloses || NoneListed(sampler)))
        done_ = true;
    return done_;
}

// With 0 minutes, a program wait still needs 4900 ms of quiet. The look that first finds the
// program gone adds 0 ms, and the next adds about 5000 ms. reading_ must be set, so nothing fires
// right after a Restart.
bool WorkWatch::Due() const {
    // "0 minutes" past a program's end still takes two looks with none running.
    const std::int64_t needMs =
        std::max(minutes_ * MinuteMs,
                 start_ == rsProgramCloses ? std::int64_t{WorkSampleMs} - TickSlackMs : 0);
    return begun_ && !busy_ && !held_ && reading_ && quietMs_ >= needMs;
}

// awayFromMs_ only moves forward. Only a user-away count restarts; the rates reject the long gap
// by MaxSampleGapMs.
void WorkWatch::Resumed(std::int64_t nowMs) {
    awayFromMs_ = std::max(awayFromMs_, nowMs);
    if (start_ == rsUserAway)
        quietMs_ = 0;
}

// Before begun_, busy spans add up to SustainedBusyMs (six 5 s looks), and any quiet sample resets
// that run. Quiet time counts only after begun_.
void WorkWatch::Count(bool busy, std::int64_t spanMs) {
    held_ = false;
    busy_ = busy;
    if (busy) {
        quietMs_ = 0;
        if (!begun_) {
            busyRunMs_ += spanMs;
            begun_ = busyRunMs_ >= SustainedBusyMs;
        }
        return;
    }
    busyRunMs_ = 0;
    if (begun_)
        quietMs_ += spanMs;
}

// begun_ is kept. Clearing reading_ keeps Due false until a new sample is compared.
void WorkWatch::Restart() {
    held_ = false;
    busy_ = false;
    busyRunMs_ = 0;
    quietMs_ = 0;
    reading_.reset();
}

// rebase_ makes the next good reading a baseline only, so no rate is taken across the outage.
void WorkWatch::Hold() {
    held_ = true;
    rebase_ = true;
}

void WorkWatch::LookNetwork(IWorkSampler& sampler, std::int64_t nowMs) {
    // A full reading runs every FullNetReadMs, and also right after a hold, since interfaces may
    // have changed during it.
    lastNetFull_ = nowMs - lastFullNetMs_ >= FullNetReadMs || rebase_;
    if (lastNetFull_)
        lastFullNetMs_ = nowMs;
    const std::optional<NetCounters> now =
        sampler.Network(lastNetFull_ ? NetRead::Full : NetRead::Quick);
    if (!now || now->up == 0) {
        // Nothing measured is not quiet: the count waits for the network to come back.
        noNetwork_ = now.has_value();
        Hold();
        return;
    }
    // The copy is kept before lastNet_ is replaced, for comparison below.
    const std::optional<NetCounters> before = lastNet_;
    const std::int64_t spanMs = nowMs - lastAtMs_;
    lastNet_ = now;
    lastAtMs_ = nowMs;
    // Only held_ is cleared; busy_ and quietMs_ stay, so the count resumes where it was held.
    if (rebase_ || !before) {
        // Back after an outage: the same work goes on from a new baseline.
        rebase_ = false;
        held_ = false;
        return;
    }
    // The new sample is already stored as the baseline, so the next look compares against it.
    if (now->interfaces != before->interfaces || now->bytes < before->bytes || spanMs <= 0 ||
        spanMs > MaxSampleGapMs) {
        Restart();
        return;
    }
    // For example, 3072000 bytes over 5000 ms is 614400 B/s (600 KB/s), busy against a 51200
    // threshold.
    const double rate =
        static_cast<double>(now->bytes - before->bytes) * 1000.0 / static_cast<double>(spanMs);
    reading_ = rate;
    Count(rate >= threshold_, spanMs);
}

// A quick last reading is checked with a full one. A match becomes the baseline; anything else, a
// failed reading included, restarts the count.
bool WorkWatch::SameInterfaces(IWorkSampler& sampler, std::int64_t nowMs) {
    if (lastNetFull_)
        return true;
    // An interface that came up since the last full reading may carry traffic not counted.
    const std::optional<NetCounters> full = sampler.Network(NetRead::Full);
    lastFullNetMs_ = nowMs;
    lastNetFull_ = true;
    if (full && full->up > 0 && lastNet_ && full->interfaces == lastNet_->interfaces &&
        full->bytes >= lastNet_->bytes) {
        lastNet_ = full;
        return true;
    }
    lastNet_ = full;
    Restart();
    return false;
}

void WorkWatch::LookProcessor(IWorkSampler& sampler, std::int64_t nowMs) {
    const std::optional<CpuTimes> now = sampler.Processor();
    // An empty processor list counts as a failed reading.
    if (!now || now->processors.empty()) {
        Hold();
        return;
    }
    const std::optional<CpuTimes> before = lastCpu_;
    const std::int64_t spanMs = nowMs - lastAtMs_;
    std::uint64_t total = 0;
    std::uint64_t busy = 0;
    double busiest[2] = {0, 0};
    // No baseline, or a different number of processors, cannot be compared.
    bool backwards = !before || before->processors.size() != now->processors.size();
    for (std::size_t i = 0; !backwards && i < now->processors.size(); ++i) {
        const ProcessorTime& a = before->processors[i];
        const ProcessorTime& b = now->processors[i];
        // Idle time growing more than total time is as bad as a counter going back.
        if (b.total < a.total || b.idle < a.idle || b.idle - a.idle > b.total - a.total) {
            backwards = true;
            break;
        }
        // Each processor's busy share is 0..1; the loop keeps the two largest.
        const std::uint64_t t = b.total - a.total;
        const std::uint64_t u = t - (b.idle - a.idle);
        total += t;
        busy += u;
        const double share = t > 0 ? static_cast<double>(u) / static_cast<double>(t) : 0;
        if (share > busiest[0]) {
            busiest[1] = busiest[0];
            busiest[0] = share;
        } else if (share > busiest[1])
            busiest[1] = share;
    }
    // The baseline and lastAtMs_ stay, so the next span covers both looks, and any rebase stays
    // pending.
    if (!backwards && total == 0)
        return; // No processor time passed: nothing to compare yet.
    lastCpu_ = now;
    lastAtMs_ = nowMs;
    if (rebase_) {
        rebase_ = false;
        held_ = false;
        return;
    }
    if (backwards || spanMs <= 0 || spanMs > MaxSampleGapMs) {
        Restart();
        return;
    }
    const double percent = 100.0 * static_cast<double>(busy) / static_cast<double>(total);
    // Where one processor is less than the threshold of the total, the busiest ones tell a
    // single-threaded job from noise spread over many processors.
    const double oneProcessorPercent = 100.0 / static_cast<double>(now->processors.size());
    // For example, with 16 processors and a threshold of 10, one thread at full load gives 6.25 %
    // in total, but the two busiest add up to 1.0 ≥ 0.9, so it is busy. With 4 processors one
    // thread is 25 %, and the total shows it.
    oneProcessor_ = percent < threshold_ && oneProcessorPercent < threshold_ &&
                    busiest[0] + busiest[1] >= OneProcessorBusy;
    reading_ = percent;
    Count(percent >= threshold_ || oneProcessor_, spanMs);
}

void WorkWatch::LookProgram(IWorkSampler& sampler, std::int64_t nowMs) {
    // The span runs from the last look, since program waits keep no rate baseline.
    const std::int64_t spanMs = nowMs - lastLookMs_;
    // While it runs, what it started and copies started meanwhile are found once a minute;
    // once it has closed, at every look of the first minute (a new version starts within
    // seconds), then twice a minute; and always before the wait fires (NoneListed).
    const bool running = busy_ || held_;
    // Running: a full list every 60 s. Closed under a minute: at every look. Later: every 30 s.
    const std::int64_t every = running               ? FullProgramReadMs
                               : quietMs_ < MinuteMs ? 0
                                                     : ClosedProgramReadMs;
    const bool full = nowMs - lastFullProgramMs_ >= every;
    if (full)
        lastFullProgramMs_ = nowMs;
    const std::optional<int> count = sampler.ProgramRunning(
        programPath_, processId_, full ? ProgramRead::Full : ProgramRead::Quick);
    // A negative count is treated as a failed reading.
    if (!count || *count < 0) {
        // A failed reading is no end: the program may still run.
        Hold();
        return;
    }
    reading_ = *count;
    // Counted from the first look that finds it gone, never early.
    const bool wasBusy = busy_ || held_;
    Count(*count > 0, wasBusy ? 0 : spanMs);
}

bool WorkWatch::NoneListed(IWorkSampler& sampler) {
    // Both are set to the same nowMs when this look's reading was already full.
    if (lastFullProgramMs_ == lastLookMs_)
        return true;
    lastFullProgramMs_ = lastLookMs_;
    const std::optional<int> count =
        sampler.ProgramRunning(programPath_, processId_, ProgramRead::Full);
    if (count && *count == 0)
        return true;
    // A failure holds. A copy found counts as busy with no span, which clears quietMs_.
    if (!count)
        Hold();
    else {
        reading_ = *count;
        Count(true, 0);
    }
    return false;
}

void WorkWatch::LookAway(IWorkSampler& sampler, std::int64_t nowMs) {
    // A gap with no look: the computer slept, and time asleep is not time away.
    if (nowMs - lastLookMs_ > MaxSampleGapMs)
        awayFromMs_ = nowMs;
    const std::optional<Presence> presence = sampler.UserPresence();
    // A negative time since input counts as a failed reading. Only held_ is set, leaving the count
    // as it was.
    if (!presence || presence->msSinceInput < 0) {
        held_ = true;
        return;
    }
    held_ = false;
    // A program keeping the display on for the user (a video, a presentation) is presence,
    // until the first look that finds it gone.
    if (presence->displayKept || displayKept_)
        awayFromMs_ = nowMs;
    displayKept_ = presence->displayKept;
    reading_ = static_cast<double>(presence->msSinceInput);
    busy_ = false;
    // Counted from Apply, a resume or the last input, whichever came later.
    quietMs_ = std::min(nowMs - awayFromMs_, presence->msSinceInput);
}

// The order of checks matters: done beats everything, then not begun, then held.
WorkPhase WorkWatch::Phase() const {
    if (done_)
        return WorkPhase::Done;
    if (!begun_)
        return WorkPhase::AwaitingActivity;
    if (held_)
        return WorkPhase::Held;
    return busy_ ? WorkPhase::Busy : WorkPhase::Quiet;
}

std::int64_t WorkWatch::QuietMinutes() const {
    const WorkPhase phase = Phase();
    if (phase == WorkPhase::Done)
        return minutes_;
    // A hold while quiet shows the count frozen where it stood; a busy or awaiting phase shows 0.
    if (phase != WorkPhase::Quiet && !(phase == WorkPhase::Held && !busy_))
        return 0;
    return std::clamp<std::int64_t>(quietMs_ / MinuteMs, 0, minutes_);
}

std::wstring WorkWatch::ReadingText() const {
    if (!reading_)
        return {};
    switch (start_) {
    case rsDownloadsFinish:
        return RateText(*reading_);
    case rsProcessorIdle:
        return oneProcessor_ ? L"one processor busy" : Number(*reading_, 0) + L" %";
    case rsUserAway:
        // The reading is milliseconds without input, shown as whole minutes.
        return L"idle " + DecimalText(static_cast<std::int64_t>(*reading_) / MinuteMs) + L" min";
    default:
        return {};
    }
}

std::wstring WorkWatch::ThresholdText() const {
    if (start_ == rsDownloadsFinish)
        return Number(threshold_ / BytesPerKB, 0) + L" KB/s";
    return Number(threshold_, 0) + L" %";
}

// The name is the file name after the last slash or backslash; for example, "C:\Tools\setup.exe"
// with no process id shows "setup.exe".
std::wstring WorkWatch::ProgramName() const {
    if (programPath_.empty())
        return L"process " + DecimalText(processId_);
    const std::size_t slash = programPath_.find_last_of(L"\\/");
    const std::wstring name =
        slash == std::wstring::npos ? programPath_ : programPath_.substr(slash + 1);
    return processId_ == 0 ? name : name + L" (process " + DecimalText(processId_) + L")";
}

std::wstring WorkWatch::HeldText() const {
    switch (start_) {
    case rsDownloadsFinish:
        return noNetwork_ ? L"no network connection" : L"the network cannot be read";
    case rsProcessorIdle:
        return L"the processor cannot be read";
    case rsProgramCloses:
        return L"its processes cannot be read";
    default:
        return L"the input cannot be read";
    }
}

std::wstring WorkWatch::Purpose() const {
    switch (start_) {
    case rsDownloadsFinish:
        return L"waiting for downloads to finish";
    case rsProcessorIdle:
        return L"waiting for the processor to be idle";
    case rsProgramCloses:
        return L"waiting for " + ProgramName() + L" to close";
    default:
        return L"waiting for the user to be away";
    }
}

std::wstring WorkWatch::Describe(const std::wstring& actionName, std::size_t limit) const {
    const std::wstring of = L" of " + DecimalText(minutes_) + L" min";
    const std::wstring reading = ReadingText();
    const WorkPhase phase = Phase();
    // What could not be measured, and where the count stands meanwhile.
    const std::wstring held =
        HeldText() + (busy_ ? L"" : L", the count holds at " + DecimalText(QuietMinutes()) + of);
    std::wstring name;
    std::wstring head;
    std::wstring body;
    switch (start_) {
    case rsDownloadsFinish:
    case rsProcessorIdle:
        head = start_ == rsDownloadsFinish ? L" when downloads finish: "
                                           : L" when the processor is idle: ";
        if (phase == WorkPhase::AwaitingActivity)
            body = L"waiting for activity" + (held_             ? L", " + HeldText()
                                              : reading.empty() ? L""
                                                                : L", " + reading + L" now");
        else if (phase == WorkPhase::Held)
            body = held;
        else if (phase == WorkPhase::Busy)
            body = reading + L" now, below " + ThresholdText() + L" for " + DecimalText(minutes_) +
                   L" min";
        else
            body = L"quiet for " + DecimalText(QuietMinutes()) + of +
                   (reading.empty() ? L"" : L", " + reading + L" now");
        break;
    case rsProgramCloses:
        name = ProgramName();
        head = L" when ";
        body = L" closes: ";
        if (phase == WorkPhase::Held)
            body += held;
        else if (phase == WorkPhase::Busy || phase == WorkPhase::AwaitingActivity)
            body += minutes_ == 0 ? L"running"
                                  : L"running, then closed for " + DecimalText(minutes_) + L" min";
        else
            body += L"closed for " + DecimalText(QuietMinutes()) + of;
        break;
    default:
        head = L" when you are away: ";
        body = phase == WorkPhase::Held ? held : L"away for " + DecimalText(QuietMinutes()) + of;
        if (displayKept_ && phase != WorkPhase::Held)
            body += L", the display is kept on";
        break;
    }
    // Only the program name is shortened; the fixed parts are cut only by the final resize.
    const std::size_t fixed = actionName.size() + head.size() + body.size();
    // A long program name gives way first; what is left of it ends in "...".
    if (fixed + name.size() > limit && !name.empty()) {
        // Three characters are kept for "...". For example, a limit of 127 with 100 fixed leaves
        // room 24. With no room the name becomes "..." alone.
        const std::size_t room = limit > fixed + 3 ? limit - fixed - 3 : 0;
        name = name.substr(0, room) + L"...";
    }
    std::wstring text = actionName + head + name + body;
    // Text still too long is cut to the limit.
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

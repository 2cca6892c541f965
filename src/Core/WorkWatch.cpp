#include "WorkWatch.h"

#include "UserError.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

constexpr std::int64_t MinuteMs = 60000;
constexpr double BytesPerKB = 1024;

std::wstring Number(double value, int decimals) {
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"%.*f", decimals, value);
    return text;
}

std::wstring WholeText(std::int64_t value) {
    return std::to_wstring(value);
}

// The file name of a full path, for the hint.
std::wstring ProgramName(const std::wstring& path, unsigned long processId) {
    if (path.empty())
        return L"process " + std::to_wstring(processId);
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

} // namespace

std::wstring RateText(double bytesPerSecond) {
    const double kb = std::max(0.0, bytesPerSecond) / BytesPerKB;
    if (kb < BytesPerKB - 0.5)
        return Number(std::round(kb), 0) + L" KB/s";
    return Number(kb / BytesPerKB, 1) + L" MB/s";
}

WorkWatch::WorkWatch(const TScheduleInput& input, std::int64_t minutes, IWorkSampler& sampler,
                     std::int64_t nowMs)
    : start_(input.RelativeAction), minutes_(std::max<std::int64_t>(0, minutes)),
      programPath_(input.ProgramPath), processId_(input.ProgramProcessId), quietSinceMs_(nowMs),
      lastAtMs_(nowMs) {
    switch (start_) {
    case rsDownloadsFinish: {
        const int below = input.NetKBpsBelow >= 1 ? input.NetKBpsBelow : DefaultNetKBpsBelow;
        threshold_ = below * BytesPerKB;
        lastNet_ = sampler.Network(NetRead::Full);
        lastFullNetMs_ = nowMs;
        lastNetFull_ = true;
        break;
    }
    case rsProcessorIdle: {
        const int below = input.CpuPercentBelow >= 1 && input.CpuPercentBelow <= 100
                              ? input.CpuPercentBelow
                              : DefaultCpuPercentBelow;
        threshold_ = below;
        lastCpu_ = sampler.Processor();
        break;
    }
    case rsProgramCloses: {
        if (programPath_.empty() && processId_ == 0)
            throw UserError(L"Choose the program to wait for");
        const std::optional<int> running = sampler.ProgramRunning(programPath_, processId_);
        if (!running || *running <= 0)
            throw UserError(L"\"" + ProgramName(programPath_, processId_) +
                            L"\" is not running, so there is nothing to wait for");
        reading_ = *running;
        Active(nowMs);
        break;
    }
    default:
        // The user was there a moment ago: Apply was the last input.
        activitySeen_ = true;
        break;
    }
}

bool WorkWatch::Look(IWorkSampler& sampler, std::int64_t nowMs) {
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
    if (activitySeen_ && !busy_ && reading_ && nowMs - quietSinceMs_ >= minutes_ * MinuteMs &&
        (start_ != rsDownloadsFinish || SameInterfaces(sampler, nowMs)))
        done_ = true;
    return done_;
}

void WorkWatch::Active(std::int64_t nowMs) {
    activitySeen_ = true;
    busy_ = true;
    quietSinceMs_ = nowMs;
}

void WorkWatch::Anomaly(std::int64_t nowMs) {
    busy_ = false;
    reading_.reset();
    quietSinceMs_ = nowMs;
}

void WorkWatch::Compare(double reading, std::int64_t nowMs) {
    reading_ = reading;
    if (reading >= threshold_)
        Active(nowMs);
    else
        busy_ = false;
}

void WorkWatch::LookNetwork(IWorkSampler& sampler, std::int64_t nowMs) {
    lastNetFull_ = nowMs - lastFullNetMs_ >= FullNetReadMs;
    if (lastNetFull_)
        lastFullNetMs_ = nowMs;
    const std::optional<NetCounters> now =
        sampler.Network(lastNetFull_ ? NetRead::Full : NetRead::Quick);
    const std::optional<NetCounters> before = lastNet_;
    const std::int64_t spanMs = nowMs - lastAtMs_;
    lastNet_ = now;
    lastAtMs_ = nowMs;
    if (!now || !before || now->interfaces != before->interfaces || now->bytes < before->bytes ||
        spanMs <= 0 || spanMs > MaxSampleGapMs) {
        Anomaly(nowMs);
        return;
    }
    Compare(static_cast<double>(now->bytes - before->bytes) * 1000.0 / static_cast<double>(spanMs),
            nowMs);
}

bool WorkWatch::SameInterfaces(IWorkSampler& sampler, std::int64_t nowMs) {
    if (lastNetFull_)
        return true;
    // An interface that came up since the last full reading may carry traffic not counted.
    const std::optional<NetCounters> full = sampler.Network(NetRead::Full);
    lastFullNetMs_ = nowMs;
    lastNetFull_ = true;
    if (full && lastNet_ && full->interfaces == lastNet_->interfaces &&
        full->bytes >= lastNet_->bytes) {
        lastNet_ = full;
        return true;
    }
    lastNet_ = full;
    Anomaly(nowMs);
    return false;
}

void WorkWatch::LookProcessor(IWorkSampler& sampler, std::int64_t nowMs) {
    const std::optional<CpuTimes> now = sampler.Processor();
    const std::optional<CpuTimes> before = lastCpu_;
    const std::int64_t spanMs = nowMs - lastAtMs_;
    if (now && before && now->total == before->total && now->idle == before->idle)
        return; // No processor time passed: nothing to compare yet.
    lastCpu_ = now;
    lastAtMs_ = nowMs;
    if (!now || !before || now->total < before->total || now->idle < before->idle ||
        now->idle - before->idle > now->total - before->total || spanMs <= 0 ||
        spanMs > MaxSampleGapMs) {
        Anomaly(nowMs);
        return;
    }
    const std::uint64_t total = now->total - before->total;
    const std::uint64_t busy = total - (now->idle - before->idle);
    Compare(100.0 * static_cast<double>(busy) / static_cast<double>(total), nowMs);
}

void WorkWatch::LookProgram(IWorkSampler& sampler, std::int64_t nowMs) {
    const std::optional<int> running = sampler.ProgramRunning(programPath_, processId_);
    if (!running || *running < 0) {
        Anomaly(nowMs);
        return;
    }
    reading_ = *running;
    if (*running > 0) {
        Active(nowMs);
        return;
    }
    // It ended at some moment since the last look: counted from the first look that finds it
    // gone, never early.
    if (busy_)
        quietSinceMs_ = nowMs;
    busy_ = false;
}

void WorkWatch::LookAway(IWorkSampler& sampler, std::int64_t nowMs) {
    const std::optional<std::int64_t> sinceInput = sampler.MsSinceInput();
    if (!sinceInput || *sinceInput < 0) {
        Anomaly(nowMs);
        return;
    }
    reading_ = static_cast<double>(*sinceInput);
    busy_ = false;
    // Counted from Apply or from the last input, whichever came later.
    quietSinceMs_ = std::max(quietSinceMs_, nowMs - *sinceInput);
}

WorkPhase WorkWatch::Phase() const {
    if (done_)
        return WorkPhase::Done;
    if (!activitySeen_)
        return WorkPhase::AwaitingActivity;
    return busy_ ? WorkPhase::Busy : WorkPhase::Quiet;
}

std::int64_t WorkWatch::QuietMinutes(std::int64_t nowMs) const {
    if (Phase() == WorkPhase::Done)
        return minutes_;
    if (Phase() != WorkPhase::Quiet)
        return 0;
    return std::clamp<std::int64_t>((nowMs - quietSinceMs_) / MinuteMs, 0, minutes_);
}

std::wstring WorkWatch::ReadingText() const {
    if (!reading_)
        return {};
    switch (start_) {
    case rsDownloadsFinish:
        return RateText(*reading_);
    case rsProcessorIdle:
        return Number(std::round(*reading_), 0) + L" %";
    case rsUserAway:
        return L"idle " + WholeText(static_cast<std::int64_t>(*reading_) / MinuteMs) + L" min";
    default:
        return {};
    }
}

std::wstring WorkWatch::ThresholdText() const {
    if (start_ == rsDownloadsFinish)
        return Number(threshold_ / BytesPerKB, 0) + L" KB/s";
    return Number(threshold_, 0) + L" %";
}

std::wstring WorkWatch::Describe(const std::wstring& actionName, std::int64_t nowMs,
                                 std::size_t limit) const {
    const std::wstring of = L" of " + WholeText(minutes_) + L" min";
    const std::wstring reading = ReadingText();
    const WorkPhase phase = Phase();
    std::wstring name;
    std::wstring head;
    std::wstring body;
    switch (start_) {
    case rsDownloadsFinish:
    case rsProcessorIdle:
        head = start_ == rsDownloadsFinish ? L" when downloads finish: "
                                           : L" when the processor is idle: ";
        if (phase == WorkPhase::AwaitingActivity)
            body = L"waiting for activity" + (reading.empty() ? L"" : L", " + reading + L" now");
        else if (phase == WorkPhase::Busy)
            body = reading + L" now, below " + ThresholdText() + L" for " + WholeText(minutes_) +
                   L" min";
        else
            body = L"quiet for " + WholeText(QuietMinutes(nowMs)) + of +
                   (reading.empty() ? L"" : L", " + reading + L" now");
        break;
    case rsProgramCloses:
        name = ProgramName(programPath_, processId_);
        head = L" when ";
        body = L" closes: ";
        if (phase == WorkPhase::Busy || phase == WorkPhase::AwaitingActivity)
            body += minutes_ == 0 ? L"running"
                                  : L"running, then closed for " + WholeText(minutes_) + L" min";
        else
            body += L"closed for " + WholeText(QuietMinutes(nowMs)) + of;
        break;
    default:
        head = L" when you are away: ";
        body = L"away for " + WholeText(QuietMinutes(nowMs)) + of;
        break;
    }
    const std::size_t fixed = actionName.size() + head.size() + body.size();
    // A long program name gives way first; what is left of it ends in "...".
    if (fixed + name.size() > limit && !name.empty()) {
        const std::size_t room = limit > fixed + 3 ? limit - fixed - 3 : 0;
        name = name.substr(0, room) + L"...";
    }
    std::wstring text = actionName + head + name + body;
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

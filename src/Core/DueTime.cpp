#include "DueTime.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int64_t MsPerDay = 86400000;

std::int64_t OffsetMs(const IClock& clock, std::int64_t utcMs) {
    return ToMs(clock.LocalFromUtc(FromMs(utcMs))) - utcMs;
}

} // namespace

std::int64_t ToMs(TDateTime t) {
    return static_cast<std::int64_t>(std::llround(t * MSecsPerDay));
}

TDateTime FromMs(std::int64_t ms) {
    return static_cast<double>(ms) / MSecsPerDay;
}

std::int64_t UtcMsFromLocal(TDateTime local, const IClock& clock) {
    const std::int64_t localMs = ToMs(local);
    // No zone changes its offset twice within two days: the offsets a day either side are the
    // only candidates.
    const std::int64_t before = OffsetMs(clock, localMs - MsPerDay);
    const std::int64_t after = OffsetMs(clock, localMs + MsPerDay);
    std::optional<std::int64_t> first;
    for (const std::int64_t offset : {before, after}) {
        const std::int64_t utc = localMs - offset;
        if (utc + OffsetMs(clock, utc) == localMs && (!first || utc < *first))
            first = utc;
    }
    if (first)
        return *first;
    // In the gap: the change itself is the first instant whose local time is later.
    std::int64_t lo = localMs - std::max(before, after);
    std::int64_t hi = localMs - std::min(before, after);
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (mid + OffsetMs(clock, mid) >= localMs)
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

Deadline Deadline::After(const IClock& clock, std::int64_t minutes) {
    Deadline due;
    due.kind = Kind::Elapsed;
    due.elapsedMs = clock.ElapsedMs() + minutes * 60000;
    return due;
}

Deadline Deadline::At(TDateTime local) {
    Deadline due;
    due.kind = Kind::Wall;
    due.local = local;
    return due;
}

std::int64_t MsUntilDue(const Deadline& due, const IClock& clock) {
    if (due.kind == Deadline::Kind::Elapsed)
        return due.elapsedMs - clock.ElapsedMs();
    return UtcMsFromLocal(due.local, clock) - ToMs(clock.UtcNow());
}

TDateTime DueLocalTime(const Deadline& due, const IClock& clock) {
    if (due.kind == Deadline::Kind::Wall)
        return due.local;
    return FromMs(ToMs(clock.Now()) + MsUntilDue(due, clock));
}

std::optional<TDateTime> NextWeeklyOccurrence(const std::array<bool, 7>& days, TDateTime timeOfDay,
                                              const IClock& clock, std::int64_t afterUtcMs) {
    if (std::none_of(days.begin(), days.end(), [](bool on) { return on; }))
        return std::nullopt;
    const std::int64_t notBefore = std::max(ToMs(clock.UtcNow()), afterUtcMs);
    const TDateTime time = TimeOf(timeOfDay);
    // Day by day from yesterday (a zone west of the last one) until a ticked day is ahead;
    // an occurrence handled on the clock as it was set may push it a few weeks on.
    for (TDateTime day = clock.Today() - 1;; ++day) {
        if (!days[static_cast<std::size_t>(IsoWeekday(day) - 1)])
            continue;
        const TDateTime local = day + time;
        if (UtcMsFromLocal(local, clock) > notBefore)
            return local;
        if (day > MaxDateTime)
            return std::nullopt;
    }
}

DueCheck CheckDue(std::int64_t msUntilDue) {
    if (msUntilDue <= 0)
        return {DueStep::Missed, 0};
    const std::int64_t toWarning = msUntilDue - WarningLeadMs;
    if (toWarning <= 0)
        return {DueStep::Warn, 0};
    // A second early rather than late: the look that finds the warning due comes within a
    // second of its time.
    return {DueStep::Wait,
            static_cast<unsigned>(std::clamp<std::int64_t>(toWarning - 1000, 1000, 60000))};
}

CountdownStep Countdown(std::int64_t msUntilDue) {
    if (msUntilDue > 0) {
        const std::int64_t seconds = (msUntilDue + 999) / 1000;
        return {static_cast<int>(std::min<std::int64_t>(seconds, 60)), CountdownNext::Continue};
    }
    return {0, msUntilDue >= -LateToleranceMs ? CountdownNext::Act : CountdownNext::Missed};
}

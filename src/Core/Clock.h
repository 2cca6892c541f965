#pragma once
#include "DateTime.h"

#include <cmath>
#include <cstdint>

// The one source of the time; tests hand in their own. A clock that gives only local time stands
// for a machine in a zone without offsets whose clock is never set.
class IClock {
public:
    virtual ~IClock() = default;
    // Local date and time to the millisecond.
    [[nodiscard]] virtual TDateTime Now() const = 0;
    // Universal time to the millisecond, as the machine's clock is set.
    [[nodiscard]] virtual TDateTime UtcNow() const { return Now(); }
    // Milliseconds of real time: counts time asleep, ignores clock settings, daylight saving and
    // zones. Only differences mean anything.
    [[nodiscard]] virtual std::int64_t ElapsedMs() const {
        return static_cast<std::int64_t>(std::llround(Now() * MSecsPerDay));
    }
    // The local time that the zone now in force gives for a universal time.
    [[nodiscard]] virtual TDateTime LocalFromUtc(TDateTime utc) const { return utc; }
    // Local date at midnight.
    [[nodiscard]] TDateTime Today() const { return DateOf(Now()); }
};

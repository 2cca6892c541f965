#pragma once
#include "DateTime.h"

// The one source of the current local time; tests hand in their own.
class IClock {
public:
    virtual ~IClock() = default;
    // Local date and time to the millisecond.
    [[nodiscard]] virtual TDateTime Now() const = 0;
    // Local date at midnight.
    [[nodiscard]] TDateTime Today() const { return DateOf(Now()); }
};

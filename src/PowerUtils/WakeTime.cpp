/*
 * With the 180-second lead, a warning at 10:05 and now 10:00 gives 10:02; from 10:02 on it gives
 * 10:05.
 */
#include "WakeTime.h"

#include "DueTime.h"

TDateTime WakeTimeFor(TDateTime warningUtc, TDateTime nowUtc) {
    const std::int64_t warning = ToMs(warningUtc);
    const std::int64_t early = warning - std::int64_t{WakeLeadSeconds} * 1000;
    return FromMs(early > ToMs(nowUtc) ? early : warning);
}

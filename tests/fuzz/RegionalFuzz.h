#pragma once
// Regional settings from fuzz input: the clock flags, then the pictures, separators and
// designators as text fields.
#include "FuzzInput.h"
#include "RegionalSettings.h"

namespace fuzz {

inline RegionalSettings TakeSettings(FuzzInput& input) {
    RegionalSettings s;
    const std::uint8_t flags = input.Byte();
    s.TwelveHourClock = (flags & 1) != 0;
    s.HourLeadingZero = (flags & 2) != 0;
    s.DesignatorBeforeTime = (flags & 4) != 0;
    s.ShortDateFormat = input.Text();
    s.DateSeparator = input.Text();
    s.TimeSeparator = input.Text();
    s.AmDesignator = input.Text();
    s.PmDesignator = input.Text();
    s.DecimalSeparator = input.Text();
    return s;
}

} // namespace fuzz

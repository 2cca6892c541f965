#pragma once
// Regional settings from fuzz input: the clock flags, then the short date picture, separators
// and designators as text fields; with flag 8 also a long time picture, and then the
// separators and the clock follow the pictures as the regional-settings reader takes them.
#include "FuzzInput.h"
#include "RegionalTextPicture.h"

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
    if ((flags & 8) != 0) {
        const std::wstring timePicture = input.Text();
        ApplyShortDatePicture(s, s.ShortDateFormat);
        ApplyLongTimePicture(s, timePicture);
    }
    return s;
}

} // namespace fuzz

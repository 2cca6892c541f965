#pragma once
// Dates and times as text in the user's regional formats, and back.
#include "DateTime.h"
#include "RegionalSettings.h"

#include <optional>
#include <string>
#include <string_view>

// The date part in the short date format. Day and month names, which the captured settings
// do not hold, are written as numbers (months) or left out (week days). A picture whose text
// would not read back as the same day (a field missing or twice, numbers that run together)
// gives the day, the month and the four-digit year alone, in its order, joined by the date
// separator. Empty outside the calendar's range.
std::wstring DateToText(TDateTime t, const RegionalSettings& settings);

// The time of day to the second in the long time format; in 24 hours where the designators
// cannot tell the halves of the day apart, with ':' where the time separator cannot part
// numbers.
std::wstring TimeToText(TDateTime t, const RegionalSettings& settings);

// The date, then a blank and the time unless the time of day is midnight to the second.
std::wstring DateTimeToText(TDateTime t, const RegionalSettings& settings);

// What DateToText writes, or two or three numbers joined by the date separator in the order of
// the short date format; two numbers fall in currentYear, and a year of one or two digits in
// the 100 years from currentYear - 50. Empty for any other text and for numbers that make no
// valid date.
std::optional<TDateTime> TextToDate(std::wstring_view text, const RegionalSettings& settings,
                                    int currentYear);

// Hour with optional minutes, seconds and milliseconds, with an optional AM or PM designator
// (the regional one or the English letters, in any case) before or after. Empty for any
// other text and for numbers that make no valid time of day.
std::optional<TDateTime> TextToTime(std::wstring_view text, const RegionalSettings& settings);

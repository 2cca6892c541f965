#pragma once
// Dates and times in the one fixed form of ISO 8601 that the settings file keeps beside the
// regional text: "2026-03-04" and "22:30:41", whatever the user's formats.
#include "DateTime.h"

#include <optional>
#include <string>
#include <string_view>

// The date part as YYYY-MM-DD; empty outside the calendar's range.
[[nodiscard]] std::wstring IsoDateText(TDateTime t);
// The time of day to the second as hh:mm:ss, 24-hour.
[[nodiscard]] std::wstring IsoTimeText(TDateTime t);

// Exactly those forms; empty for any other text and for numbers that make no valid date or time.
[[nodiscard]] std::optional<TDateTime> IsoTextToDate(std::wstring_view text);
[[nodiscard]] std::optional<TDateTime> IsoTextToTime(std::wstring_view text);

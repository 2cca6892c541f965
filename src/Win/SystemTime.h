#pragma once
// The system's date-and-time record and TDateTime, both ways.
#include "DateTime.h"

#include <windows.h>

// An invalid date or time counts as 0.
[[nodiscard]] TDateTime FromSystemTime(const SYSTEMTIME& st);
[[nodiscard]] SYSTEMTIME ToSystemTime(TDateTime value);

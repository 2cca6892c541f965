#pragma once
// Dates and times shown to the user, as the system formats them under the user's pictures:
// month and day names where a picture has them, and the pictures' own literal text.
#include "DateTime.h"
#include "RegionalSettings.h"

#include <string>

// The date in the short date picture, then, unless the time of day is midnight to the second,
// a blank and the time in the long time picture. Where the system cannot format the value,
// the numeric text of the settings file.
std::wstring DisplayDateTime(TDateTime t, const RegionalSettings& settings);

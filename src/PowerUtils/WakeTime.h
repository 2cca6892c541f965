#pragma once
// When to wake a sleeping computer for a warning.
#include "DateTime.h"

// A resume from hibernation, with a slow disk, a firmware update or a pre-boot PIN, can take
// more than a minute, and the network and the desktop need a while after it. Three minutes
// lets the countdown start on time on such machines; a fast machine is merely awake a little
// earlier.
inline constexpr int WakeLeadSeconds = 180;

// The wake timer's universal time for a warning due at `warningUtc`: WakeLeadSeconds before
// it, or the warning itself when that moment has passed (a computer put to sleep now still
// wakes, if late).
[[nodiscard]] TDateTime WakeTimeFor(TDateTime warningUtc, TDateTime nowUtc);

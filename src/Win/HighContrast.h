#pragma once
// Whether the user has turned high contrast on: every text and background then takes the
// system's colours, whatever colour the design fixed.
[[nodiscard]] bool HighContrastOn();

// Where the answer comes from; null: the system's setting. Wine has no high contrast to turn
// on, so window tests give their own answer here.
using HighContrastSource = bool (*)();
void SetHighContrastSource(HighContrastSource source);

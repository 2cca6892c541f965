#pragma once
// Rules of the schedule fields that need no window: the days summary and the minutes filter.
#include <string>
#include <utility>
#include <vector>

// The days summary: each checked day's name followed by "; ", or "Every day" once seven are
// checked; empty with none.
[[nodiscard]] std::wstring DaysSummary(const std::vector<std::pair<std::wstring, bool>>& days);

// A character typed into the minutes field stays when it is Backspace, Enter or a digit.
[[nodiscard]] bool MinuteKeyPasses(wchar_t key);

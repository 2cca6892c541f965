#pragma once
// Rules of the schedule fields that need no window: the days summary, the minutes filter and the
// condition row of the starts that wait for work to end.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The days summary: each checked day's name followed by "; ", or "Every day" once seven are
// checked; empty with none.
[[nodiscard]] std::wstring DaysSummary(const std::vector<std::pair<std::wstring, bool>>& days);

// A character typed into the minutes field stays when it is Backspace, Enter or a digit.
[[nodiscard]] bool MinuteKeyPasses(wchar_t key);

// The minutes of a waiting start, read as the minutes field reads them; a program may also be
// waited for 0 minutes (done as soon as it has gone). Empty for text that is no such count.
[[nodiscard]] std::optional<std::int64_t> TryWaitMinutesFromText(std::wstring_view text, int start);
inline constexpr wchar_t WaitMinutesRefused[] =
    L"The minutes must be a whole number from 0 to 2147483647";

// A threshold field's text (blanks around it allowed) as a whole number from 1 to `high`.
[[nodiscard]] std::optional<int> ReadThreshold(std::wstring_view text, std::uint32_t high);

// The condition row as the window holds it when Apply is pressed.
struct ConditionText {
    int Start = 0;
    std::wstring Minutes;
    std::wstring CpuPercentBelow;
    std::wstring NetKBpsBelow;
};
// What the user is told when the row cannot be applied; empty when it can, and for the starts
// that wait for no condition.
[[nodiscard]] std::optional<std::wstring> ConditionRefusal(const ConditionText& row);

/*
 * Validates and summarises the schedule window's text fields without needing the window itself.
 * ConditionRefusal ties the parts together: it reads the minutes through TryWaitMinutesFromText
 * and the thresholds through ReadThreshold, and returns the message to show.
 */
#include "ScheduleControlRules.h"

#include "CommandValues.h"
#include "DateTime.h"
#include "ScheduleInput.h"
#include "SettingsValues.h"
#include "TextTrim.h"

#include <algorithm>
#include <cwctype>

namespace {

// The command line's rule as a sentence of its own.
std::wstring Sentence(std::wstring_view rule) {
    std::wstring text(rule);
    // Only the first character is upper-cased, by towupper; an empty rule stays empty.
    if (!text.empty())
        text[0] = static_cast<wchar_t>(std::towupper(text[0]));
    return text;
}

} // namespace

std::wstring DaysSummary(const std::vector<std::pair<std::wstring, bool>>& days) {
    std::wstring text;
    int checked = 0;
    for (const auto& [name, on] : days) {
        if (!on)
            continue;
        ++checked;
        // The seventh checked day replaces the names collected so far with "Every day".
        if (checked == 7)
            text = L"Every day";
        else
            text += name + L"; ";
    }
    return text;
}

bool MinuteKeyPasses(wchar_t key) {
    return key == L'\b' || key == L'\r' || (key >= L'0' && key <= L'9');
}

std::optional<std::int64_t> TryWaitMinutesFromText(std::wstring_view text, int start) {
    if (const auto minutes = TryMinutesFromText(text))
        return minutes;
    if (start != rsProgramCloses)
        return std::nullopt;
    // Zero is accepted only for a program-close wait: leading spaces are dropped, and the rest
    // must parse as the integer 0.
    text.remove_prefix(std::min(text.find_first_not_of(L' '), text.size()));
    const auto zero = ParseIntegerText(text, HexMark::AlsoBareX);
    if (zero && *zero == 0)
        return 0;
    return std::nullopt;
}

std::optional<int> ReadThreshold(std::wstring_view text, std::uint32_t high) {
    const std::wstring trimmed = TrimBlanksAndControls(std::wstring(text));
    if (const auto value = ReadWholeNumber(trimmed, 1, high))
        return static_cast<int>(*value);
    return std::nullopt;
}

std::optional<std::wstring> ConditionRefusal(const ConditionText& row) {
    if (!IsWaitStart(row.Start))
        return std::nullopt;
    // The minutes are checked before any threshold, and each threshold only for its own start, so
    // a processor-idle row ignores the network field.
    if (!TryWaitMinutesFromText(row.Minutes, row.Start))
        return row.Start == rsProgramCloses ? WaitMinutesRefused : MinutesRefused;
    if (row.Start == rsProcessorIdle && !ReadThreshold(row.CpuPercentBelow, MaxCpuPercent))
        return Sentence(CpuPercentRule);
    if (row.Start == rsDownloadsFinish && !ReadThreshold(row.NetKBpsBelow, MaxNetKBps))
        return Sentence(NetKBpsRule);
    return std::nullopt;
}

/*
 * Converts TDateTime values to and from the fixed ISO text. Formatting decodes the value and
 * zero-pads each part with PaddedText. Parsing first requires exact fixed-width digit fields
 * joined by one separator, through ReadFields, and then leaves range checks to TryEncodeDate and
 * TryEncodeTime.
 */
#include "IsoText.h"
#include "NumberText.h"

#include <array>

namespace {

// The fixed-width numbers of `text` at the given widths, joined by `separator`.
template <std::size_t N>
std::optional<std::array<int, N>> ReadFields(std::wstring_view text, wchar_t separator,
                                             const std::array<std::size_t, N>& widths) {
    std::array<int, N> values{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) {
            // Every field after the first must be preceded by exactly one separator, so
            // "2026--03-04" fails here.
            if (at >= text.size() || text[at] != separator)
                return std::nullopt;
            ++at;
        }
        int value = 0;
        for (std::size_t k = 0; k < widths[i]; ++k, ++at) {
            // Each field must fill its whole width with digits, with no sign or blank: "2026-3-04"
            // fails because '-' stands where the month's second digit should be.
            if (at >= text.size() || text[at] < L'0' || text[at] > L'9')
                return std::nullopt;
            value = value * 10 + (text[at] - L'0');
        }
        values[i] = value;
    }
    // Anything after the last field, such as "22:30:41.5", makes the text invalid.
    if (at != text.size())
        return std::nullopt;
    return values;
}

} // namespace

std::wstring IsoDateText(TDateTime t) {
    // The upper bound takes in every moment of MaxDateTime's own day but nothing from the day
    // after it.
    if (t < MinDateTime || t >= MaxDateTime + 1)
        return {};
    const DateParts d = DecodeDate(t);
    return PaddedText(d.Year, 4) + L'-' + PaddedText(d.Month, 2) + L'-' + PaddedText(d.Day, 2);
}

std::wstring IsoTimeText(TDateTime t) {
    const TimeParts p = DecodeTime(t);
    return PaddedText(p.Hour, 2) + L':' + PaddedText(p.Minute, 2) + L':' + PaddedText(p.Second, 2);
}

std::optional<TDateTime> IsoTextToDate(std::wstring_view text) {
    const auto f = ReadFields<3>(text, L'-', {4, 2, 2});
    if (!f)
        return std::nullopt;
    return TryEncodeDate((*f)[0], (*f)[1], (*f)[2]);
}

std::optional<TDateTime> IsoTextToTime(std::wstring_view text) {
    const auto f = ReadFields<3>(text, L':', {2, 2, 2});
    if (!f)
        return std::nullopt;
    return TryEncodeTime((*f)[0], (*f)[1], (*f)[2], 0);
}

/*
 * Turns the milliseconds left into "in ..." text with at most the two largest units. Whole minutes
 * are split into days, hours and minutes.
 */
#include "TimeLeftText.h"
#include "NumberText.h"

std::wstring TimeLeftText(std::int64_t msLeft) {
    // The division truncates, so 119999 ms is 1 minute. Zero or negative time left gives less than
    // a minute.
    const std::int64_t minutes = msLeft / 60000;
    if (minutes < 1)
        return L"in less than a minute";
    // For example, 1510 minutes gives days 1, hours 1 and rest 10, shown as "in 1 d 1 h": the
    // minutes are dropped once there are days.
    const std::int64_t days = minutes / (std::int64_t{24} * 60);
    const std::int64_t hours = minutes / 60 % 24;
    const std::int64_t rest = minutes % 60;
    // The largest two units; a zero second one is left out.
    const auto part = [](std::int64_t n, const wchar_t* unit) {
        return DecimalText(n) + L" " + unit;
    };
    std::wstring text = L"in ";
    if (days > 0)
        text += part(days, L"d") + (hours > 0 ? L" " + part(hours, L"h") : L"");
    else if (hours > 0)
        text += part(hours, L"h") + (rest > 0 ? L" " + part(rest, L"min") : L"");
    else
        text += part(rest, L"min");
    return text;
}

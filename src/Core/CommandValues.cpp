/*
 * Reads each single value a command line carries into an optional that is empty for any text its
 * rule refuses: bounded decimal numbers, a 24-hour clock time, a year-month-day date, and a
 * program given by process id, .exe name or full path. Date validity comes from TryEncodeDate
 * through IsCalendarDate, so the date rule matches the calendar's range. The helpers in the
 * unnamed namespace do the character and path-shape tests that ReadProgram combines.
 */
#include "CommandValues.h"

#include "DateTime.h"
#include "SettingsValues.h"

#include <algorithm>

namespace {

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Every caller here passes at most four characters, so the int cannot overflow.
std::optional<int> Digits(std::wstring_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit))
        return std::nullopt;
    int value = 0;
    for (const wchar_t c : text)
        value = value * 10 + (c - L'0');
    return value;
}

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// Characters no file name holds; ':' is checked apart, since a drive path has one.
bool IsForbiddenInName(wchar_t c) {
    return c < L' ' || std::wstring_view(L"<>\"|?*:").find(c) != std::wstring_view::npos;
}

bool EndsWithExe(std::wstring_view name) {
    if (name.size() <= 4)
        return false;
    std::wstring tail(name.substr(name.size() - 4));
    for (auto& c : tail) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return tail == L".exe";
}

// Accepts "X:\rest" or "\\server\share\rest" with either slash; the rest must be non-empty, must
// not end in a separator and must hold no forbidden character, so "C:\", "C:\dir\" and
// "\\srv\share" are all refused.
bool IsFullPath(std::wstring_view path) {
    std::wstring_view rest;
    const bool drive =
        path.size() >= 3 &&
        ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
        path[1] == L':' && IsSeparator(path[2]);
    if (drive) {
        rest = path.substr(3);
    } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        rest = path.substr(2);
        // A server and a share, each named.
        const auto server = rest.find_first_of(L"\\/");
        if (server == 0 || server == std::wstring_view::npos)
            return false;
        const auto share = rest.find_first_of(L"\\/", server + 1);
        if (share == server + 1 || share == std::wstring_view::npos)
            return false;
    } else {
        return false;
    }
    if (rest.empty() || IsSeparator(rest.back()))
        return false;
    return std::none_of(rest.begin(), rest.end(), IsForbiddenInName);
}

} // namespace

// Accumulates in 64 bits and stops as soon as the value passes high, so long digit runs cannot
// overflow; with high 100, "0000100" gives 100 and "101" fails at its last digit.
std::optional<std::uint32_t> ReadWholeNumber(std::wstring_view text, std::uint32_t low,
                                             std::uint32_t high) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit))
        return std::nullopt;
    std::uint64_t value = 0;
    for (const wchar_t c : text) {
        value = value * 10 + static_cast<unsigned>(c - L'0');
        if (value > high)
            return std::nullopt;
    }
    if (value < low)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// The first colon must be the second or third character, so "7:05" and "07:05" are read but ":05"
// and "007:05" are not; "7:5" fails the two-digit minutes.
std::optional<ClockTime> ReadClockTime(std::wstring_view text) {
    const auto colon = text.find(L':');
    if (colon != 1 && colon != 2)
        return std::nullopt;
    const std::wstring_view minutes = text.substr(colon + 1);
    if (minutes.size() != 2)
        return std::nullopt;
    const auto hour = Digits(text.substr(0, colon));
    const auto minute = Digits(minutes);
    if (!hour || !minute || *hour > 23 || *minute > 59)
        return std::nullopt;
    return ClockTime{*hour, *minute};
}

std::optional<CalendarDate> ReadCalendarDate(std::wstring_view text) {
    if (text.size() != 10 || text[4] != L'-' || text[7] != L'-')
        return std::nullopt;
    const auto year = Digits(text.substr(0, 4));
    const auto month = Digits(text.substr(5, 2));
    const auto day = Digits(text.substr(8, 2));
    if (!year || !month || !day || !IsCalendarDate(*year, *month, *day))
        return std::nullopt;
    return CalendarDate{*year, *month, *day};
}

bool IsCalendarDate(int year, int month, int day) {
    return TryEncodeDate(year, month, day).has_value();
}

// The form is told by shape: all digits is a process id from 1 up (so "0" fails), text with any
// slash must be a full path (so "bin\a.exe" is refused), and anything else must be an .exe name.
// Program stays empty for an id and ProcessId stays 0 otherwise.
std::optional<ProgramRef> ReadProgram(std::wstring_view text) {
    if (text.empty() || text.size() > MaxProgramLength)
        return std::nullopt;
    if (std::all_of(text.begin(), text.end(), IsDigit)) {
        const auto id = ReadWholeNumber(text, 1, 0xFFFFFFFFu);
        if (!id)
            return std::nullopt;
        return ProgramRef{*id, {}};
    }
    const bool path = text.find_first_of(L"\\/") != std::wstring_view::npos;
    if (path ? !IsFullPath(text)
             : !EndsWithExe(text) || std::any_of(text.begin(), text.end(), IsForbiddenInName))
        return std::nullopt;
    return ProgramRef{0, std::wstring(text)};
}

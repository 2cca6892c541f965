/*
 * Converts between calendar dates and TDateTime through a day count from 1 January 1970, shifted
 * by EpochOffset to the 30 December 1899 origin, and handles the fraction of the day as whole
 * milliseconds. Encoding validates years 1 to 9999 and returns empty otherwise; decoding assumes a
 * value already in range.
 */
#include "DateTime.h"

#include "SettingsValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Days from 1 January 1970 for a proleptic Gregorian date (H. Hinnant's civil algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March so the leap day falls last; January and February belong to the
    // year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // The month becomes 0 for March through 11 for February, and (153*mp+2)/5 is the days before
    // it: 0 for March, (153*10+2)/5 = 306 for the following January.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

DateParts CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// 30 December 1899 counted from 1 January 1970.
constexpr std::int64_t EpochOffset = -25569;

} // namespace

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

std::optional<TDateTime> TryEncodeDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return std::nullopt;
    // Subtracting the negative EpochOffset adds 25569, so 1 January 1970 encodes as 25569.
    return static_cast<TDateTime>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
        EpochOffset);
}

std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second, int msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        msec < 0 || msec > 999)
        return std::nullopt;
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / MSecsPerDay;
}

DateParts DecodeDate(TDateTime t) {
    return CivilFromDays(static_cast<std::int64_t>(std::trunc(t)) + EpochOffset);
}

TimeParts DecodeTime(TDateTime t) {
    // Rounded to the millisecond first, as WholeSecond does.
    auto ms = static_cast<std::int64_t>(std::nearbyint(std::fabs(t - std::trunc(t)) * MSecsPerDay));
    // A fraction just short of midnight can round to a full day; it is held at 23:59:59.999 rather
    // than reading as hour 24.
    if (ms >= 86400000)
        ms = 86399999;
    TimeParts p;
    p.Hour = static_cast<int>(ms / 3600000);
    p.Minute = static_cast<int>(ms / 60000 % 60);
    p.Second = static_cast<int>(ms / 1000 % 60);
    p.MSec = static_cast<int>(ms % 1000);
    return p;
}

TDateTime DateOf(TDateTime t) {
    return std::trunc(t);
}

TDateTime TimeOf(TDateTime t) {
    return t - std::trunc(t);
}

TDateTime AddMinutes(TDateTime t, std::int64_t minutes) {
    const long double n = static_cast<long double>(minutes);
    const long double x = static_cast<long double>(t) * 1440.0L;
    // For a negative value the fraction runs away from zero (DecodeTime reads its absolute value),
    // so minutes are subtracted from the scaled value to move later.
    return static_cast<TDateTime>(t > 0 ? (x + n) / 1440.0L : (x - n) / 1440.0L);
}

TDateTime WholeSecond(TDateTime t) {
    // nearbyint rounds ties to even under the default rounding mode.
    const auto m = static_cast<std::int64_t>(std::nearbyint(t * MSecsPerDay));
    const std::int64_t d = m / 86400000;
    const std::int64_t s = (m % 86400000) / 1000;
    return static_cast<TDateTime>(d) + static_cast<double>(s) * 1000.0 / MSecsPerDay;
}

int IsoWeekday(TDateTime t) {
    const auto m = static_cast<std::int64_t>(std::nearbyint(t * MSecsPerDay));
    const std::int64_t d = m / 86400000;
    // Day 0 is a Saturday: (0 + 5) % 7 + 1 = 6, and day 2 gives 1, a Monday.
    return static_cast<int>((d + 5) % 7) + 1;
}

std::optional<std::int64_t> TryMinutesFromText(std::wstring_view rest) {
    rest.remove_prefix(std::min(rest.find_first_not_of(L' '), rest.size()));
    const std::optional<std::int32_t> minutes = ParseIntegerText(rest, HexMark::AlsoBareX);
    // The 32-bit result already caps the count at MaxMinutes; only zero and negatives need
    // refusing here.
    if (!minutes || *minutes < 1)
        return std::nullopt;
    return *minutes;
}

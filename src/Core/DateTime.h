#pragma once
// Dates and times as whole days since 30 December 1899 plus the fraction of the day.
#include <cstdint>
#include <optional>
#include <string_view>

using TDateTime = double;

constexpr double MSecsPerDay = 86400000.0;
// 1 January of the year 1 and 31 December 9999, the calendar's ends.
constexpr TDateTime MinDateTime = -693593.0;
constexpr TDateTime MaxDateTime = 2958465.0;

struct DateParts {
    int Year = 0;
    int Month = 0;
    int Day = 0;
};

struct TimeParts {
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int MSec = 0;
};

// Empty when the parts make no valid date (years 1 to 9999) or time of day.
std::optional<TDateTime> TryEncodeDate(int year, int month, int day);
std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second, int msec);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// For values inside the calendar's range.
DateParts DecodeDate(TDateTime t);
TimeParts DecodeTime(TDateTime t);

// The integer part (the day) and the time of day of a non-negative value.
TDateTime DateOf(TDateTime t);
TDateTime TimeOf(TDateTime t);

// The date operations of the schedule.
TDateTime AddMinutes(TDateTime t, std::int64_t minutes);
TDateTime WholeSecond(TDateTime t);
int IsoWeekday(TDateTime t);
// The minutes field as a count to schedule: leading blanks, then decimal digits, or hexadecimal
// ones after "$", "x", "X", "0x" or "0X" (32 bits, two's complement), with an optional sign, from
// 1 to MaxMinutes. Empty for anything else.
inline constexpr std::int64_t MaxMinutes = 2147483647;
std::optional<std::int64_t> TryMinutesFromText(std::wstring_view text);
// The refusal of any other text.
inline constexpr wchar_t MinutesRefused[] =
    L"The minutes must be a whole number from 1 to 2147483647";

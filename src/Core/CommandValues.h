#pragma once
// The values a command line carries, each with its one rule: the parser reads them with these and
// the running copy checks a received message with the same, so both take exactly the same values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Minutes on the command line are read as the minutes field reads them (TryMinutesFromText):
// leading blanks, then a whole number (decimal, or "$", "0x" or "x" hexadecimal) from 1 up.
inline constexpr std::int64_t MaxCommandMinutes = 2147483647;
inline constexpr wchar_t CommandMinutesRule[] =
    L"the minutes must be a whole number from 1 to 2147483647";

// Plain decimal digits from low to high, leading zeros allowed.
[[nodiscard]] std::optional<std::uint32_t> ReadWholeNumber(std::wstring_view text,
                                                           std::uint32_t low, std::uint32_t high);
inline constexpr std::uint32_t MaxCpuPercent = 100;
inline constexpr std::uint32_t MaxNetKBps = 10000000;
// The thresholds of the processor and network conditions, from 1 up to these.
inline constexpr wchar_t CpuPercentRule[] = L"the percent must be a whole number from 1 to 100";
inline constexpr wchar_t NetKBpsRule[] =
    L"the rate must be a whole number of KB/s from 1 to 10000000";

struct ClockTime {
    int Hour = 0;
    int Minute = 0;
};
// "H:MM" or "HH:MM", 24-hour, 00:00 to 23:59.
[[nodiscard]] std::optional<ClockTime> ReadClockTime(std::wstring_view text);

struct CalendarDate {
    int Year = 0;
    int Month = 0;
    int Day = 0;
};
// "YYYY-MM-DD", a day of the years 1 to 9999.
[[nodiscard]] std::optional<CalendarDate> ReadCalendarDate(std::wstring_view text);
[[nodiscard]] bool IsCalendarDate(int year, int month, int day);

// The program /closed waits for: a process id (digits only, 1 to 4294967295), a file name that
// ends in ".exe", or a full path ("X:\..." or "\\server\share\..."; '/' also separates).
struct ProgramRef {
    std::uint32_t ProcessId = 0; // 0 for a name or path
    std::wstring Program;
};
inline constexpr std::size_t MaxProgramLength = 32767;
[[nodiscard]] std::optional<ProgramRef> ReadProgram(std::wstring_view text);

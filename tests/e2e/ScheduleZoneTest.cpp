// The real program's clock under a zone with daylight saving: CTest runs this test with
// TZ=Australia/Sydney, +11:00 in December (daylight saving) and +10:00 in June. (Wine gives
// every zone a daylight-saving shift of one hour, so Lord Howe's half hour cannot be shown here.)
#include "E2eDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::int64_t ToMs(const SYSTEMTIME& st) {
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return static_cast<std::int64_t>((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) |
                                     ft.dwLowDateTime) /
           10000;
}

SYSTEMTIME FromMs(std::int64_t ms) {
    const ULONGLONG ticks = static_cast<ULONGLONG>(ms) * 10000;
    FILETIME ft{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME st;
    FileTimeToSystemTime(&ft, &st);
    return st;
}

} // namespace

// A date schedule for the local time 75 seconds from now warns 15 seconds from now, with the
// true seconds left: the program's universal time, local time and zone rules agree.
TEST(ScheduleZone, ADateScheduleWarnsAtItsLocalTime) {
    SYSTEMTIME utc;
    SYSTEMTIME local;
    GetSystemTime(&utc);
    GetLocalTime(&local);
    const std::int64_t offsetMinutes = (ToMs(local) - ToMs(utc) + 30000) / 60000;
    ASSERT_TRUE(offsetMinutes == 11 * 60 || offsetMinutes == 10 * 60)
        << "TZ=Australia/Sydney not in force: " << offsetMinutes;

    const SYSTEMTIME due = FromMs(ToMs(local) + 75000);
    char text[160];
    std::snprintf(text, sizeof text,
                  "[UI]\r\nScheduleType=2\r\nSpecificDateISO=%04u-%02u-%02u\r\n"
                  "SpecificTimeISO=%02u:%02u:%02u\r\n[SETTINGS]\r\nRestart=1\r\n",
                  due.wYear, due.wMonth, due.wDay, due.wHour, due.wMinute, due.wSecond);
    WriteSettings(text);

    ZelvoraProcess z(L"/AUTO");
    HWND warning = WaitForTopLevel(z.Pid(), L"TformWarning", L"Zelvora", 40s);
    ASSERT_NE(warning, nullptr) << "no warning a minute before " << text;
    SYSTEMTIME opened;
    GetLocalTime(&opened);
    const std::int64_t left = ToMs(due) - ToMs(opened);
    EXPECT_GT(left, 55000) << "opened late";
    EXPECT_LE(left, 61000) << "opened early";
    Press(FindChild(warning, L"&Abort", L"Button"));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(warning); }, 5s));
    EXPECT_FALSE(z.WaitForExit(1s).has_value()) << "aborted: nothing ran";
}

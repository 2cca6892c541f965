// A real change to daylight saving under Wine: faked-clock.sh starts the session's wall clock at
// 01:58:00 CET on 30 March 2025 in Europe/Berlin, where 02:00 becomes 03:00 at 01:00 UTC.
// A date schedule for 02:30, a time that does not exist that day, runs at 03:00 CEST.
#include "E2eDriver.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

std::int64_t UtcMs() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return static_cast<std::int64_t>((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) |
                                     ft.dwLowDateTime) /
           10000;
}

// 30 March 2025 01:00:00 UTC, the change, in milliseconds since 1601.
constexpr std::int64_t ChangeUtcMs = 13387770000000;

} // namespace

TEST(DaylightSavingChange, ATimeInTheGapRunsAtItsEnd) {
    SYSTEMTIME local;
    GetLocalTime(&local);
    ASSERT_EQ(local.wYear, 2025) << "the faked clock is not in force";
    ASSERT_EQ(local.wHour, 1) << "Europe/Berlin, an hour before the change";
    ASSERT_LT(UtcMs(), ChangeUtcMs - 70000) << "the session took too long to start";

    // Hibernate (third item where standby is missing): the action leaves the prefix running.
    WriteSettings("[UI]\r\nAction=2\r\nScheduleType=2\r\nSpecificDateISO=2025-03-30\r\n"
                  "SpecificTimeISO=02:30:00\r\n[SETTINGS]\r\nRestart=1\r\n");
    ZelvoraProcess z(L"/AUTO");
    HWND warning = WaitForTopLevel(z.Pid(), L"TformWarning", L"Zelvora", 150s);
    ASSERT_NE(warning, nullptr) << "no warning before the change";
    const std::int64_t opened = UtcMs();
    EXPECT_GE(opened, ChangeUtcMs - 61000);
    EXPECT_LE(opened, ChangeUtcMs - 55000);

    // The clock jumps from 02:00 to 03:00 under the countdown; it ends at 03:00 CEST.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(warning) || !IsWindowVisible(warning); }, 90s));
    const std::int64_t ended = UtcMs();
    EXPECT_GE(ended, ChangeUtcMs);
    EXPECT_LE(ended, ChangeUtcMs + 3000);
    GetLocalTime(&local);
    EXPECT_EQ(local.wHour, 3);
    EXPECT_FALSE(z.WaitForExit(500ms).has_value());
}

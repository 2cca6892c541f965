/*
 * Checks the calendar helpers on TDateTime values, which count days from 30 December 1899 with the
 * time as the fraction of a day, so 45365.75 is 14 March 2024 at 18:00. The At helper from
 * FakeClock.h builds most of the values. The last test checks TryMinutesFromText, which reads a
 * count of minutes in decimal or hexadecimal and refuses counts below 1.
 */
#include "DateTime.h"
#include "FakeClock.h"

#include <gtest/gtest.h>

#include <optional>

TEST(DateTime, EncodesAndDecodesAcrossTheCalendar) {
    EXPECT_EQ(*TryEncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(*TryEncodeDate(2024, 3, 14), 45365.0);
    EXPECT_EQ(*TryEncodeDate(1, 1, 1), MinDateTime);
    EXPECT_EQ(*TryEncodeDate(9999, 12, 31), MaxDateTime);
    // 2023 is no leap year, and year 0 lies before MinDateTime, so both give an empty optional.
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0));
    const auto d = DecodeDate(45365.75);
    EXPECT_EQ(d.Year, 2024);
    EXPECT_EQ(d.Month, 3);
    EXPECT_EQ(d.Day, 14);
    const auto t = DecodeTime(At(2024, 3, 14, 22, 30, 41, 123));
    EXPECT_EQ(t.Hour, 22);
    EXPECT_EQ(t.Minute, 30);
    EXPECT_EQ(t.Second, 41);
    EXPECT_EQ(t.MSec, 123);
}

// Rounding happens at the millisecond before the fraction of a second is dropped. 0.9996 s rounds
// to 1000 ms and carries into the next day, while 500 ms, 1 ms and 999 ms all drop to the whole
// second.
TEST(DateTime, WholeSecondRoundsToTheMillisecondFirst) {
    EXPECT_EQ(WholeSecond(At(2024, 3, 14, 23, 59, 59) + 0.9996 / 86400.0), At(2024, 3, 15));
    EXPECT_EQ(WholeSecond(At(2024, 3, 14, 10, 9, 20, 500)), At(2024, 3, 14, 10, 9, 20));
    EXPECT_EQ(WholeSecond(At(2024, 3, 14, 10, 9, 20, 1)),
              WholeSecond(At(2024, 3, 14, 10, 9, 20, 999)));
}

TEST(DateTime, IsoWeekdayStartsOnMonday) {
    EXPECT_EQ(IsoWeekday(0), 6); // 30 December 1899, a Saturday
    EXPECT_EQ(IsoWeekday(At(2024, 3, 14, 23, 0)), 4);
    EXPECT_EQ(IsoWeekday(At(2024, 3, 17)), 7);
    EXPECT_EQ(IsoWeekday(At(2024, 3, 18)), 1);
}

// The last check fixes the result at day 0 itself: taking one minute away there gives 1/1440, not
// a negative value.
TEST(DateTime, AddMinutesFollowsTheSignOfTheDate) {
    EXPECT_DOUBLE_EQ(AddMinutes(At(2024, 3, 14, 10), 10), At(2024, 3, 14, 10, 10));
    EXPECT_DOUBLE_EQ(AddMinutes(At(2024, 3, 14, 10), -60), At(2024, 3, 14, 9));
    EXPECT_DOUBLE_EQ(AddMinutes(0, -1), 1.0 / 1440);
}

// A count of minutes to schedule: the stored forms read as before; anything else, and counts
// below 1, are refused.
TEST(DateTime, TryMinutesFromText) {
    // An empty optional stands for refusal. A leading blank is allowed, but a trailing blank, a
    // tab, a sign of minus on a decimal count, and zero are refused.
    const std::optional<std::int64_t> refused;
    const struct {
        const wchar_t* text;
        std::optional<std::int64_t> minutes;
    } cases[] = {
        {L"abc", refused},
        {L"", refused},
        {L"15 ", refused},
        {L"1.5", refused},
        {L"1,440", refused},
        {L" 15", 15},
        {L"$1E", 30},
        {L"0x1e", 30},
        {L"X1E", 30},
        {L"FFFFFFFF", refused},
        {L"$FFFFFFFF", refused},
        {L"2147483648", refused},
        {L"2147483647", 2147483647},
        {L"-2147483648", refused},
        // A 32-bit value first: negating the hexadecimal -1 gives 1.
        {L"-$FFFFFFFF", 1},
        {L"+20", 20},
        {L"-5", refused},
        {L"\t15", refused},
        {L"$", refused},
        {L"$100000000", refused},
        {L"0", refused},
    };
    // Each failure prints the text that was read.
    for (const auto& c : cases)
        EXPECT_EQ(TryMinutesFromText(c.text), c.minutes)
            << "text '" << testing::PrintToString(std::wstring(c.text)) << "'";
}

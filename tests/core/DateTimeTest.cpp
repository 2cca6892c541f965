#include "DateTime.h"
#include "FakeClock.h"

#include <gtest/gtest.h>

TEST(DateTime, EncodesAndDecodesAcrossTheCalendar) {
    EXPECT_EQ(*TryEncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(*TryEncodeDate(2024, 3, 14), 45365.0);
    EXPECT_EQ(*TryEncodeDate(1, 1, 1), MinDateTime);
    EXPECT_EQ(*TryEncodeDate(9999, 12, 31), MaxDateTime);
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

TEST(DateTime, AddMinutesFollowsTheSignOfTheDate) {
    EXPECT_DOUBLE_EQ(AddMinutes(At(2024, 3, 14, 10), 10), At(2024, 3, 14, 10, 10));
    EXPECT_DOUBLE_EQ(AddMinutes(At(2024, 3, 14, 10), -60), At(2024, 3, 14, 9));
    EXPECT_DOUBLE_EQ(AddMinutes(0, -1), 1.0 / 1440);
}

TEST(DateTime, MinutesFromText) {
    const struct {
        const wchar_t* text;
        std::int64_t minutes;
    } cases[] = {
        {L"abc", 10},
        {L"", 10},
        {L"15 ", 10},
        {L"1.5", 10},
        {L" 15", 15},
        {L"$1E", 30},
        {L"0x1e", 30},
        {L"X1E", 30},
        {L"FFFFFFFF", 10},
        {L"$FFFFFFFF", -1},
        {L"2147483648", 10},
        {L"2147483647", 2147483647},
        {L"-2147483648", -2147483648LL},
        // A 32-bit value first, then widened: negating the lowest one wraps.
        {L"-$80000000", -2147483648LL},
        {L"-0x80000000", -2147483648LL},
        {L"-x80000000", -2147483648LL},
        {L"-$FFFFFFFF", 1},
        {L"+20", 20},
        {L"-5", -5},
        {L"\t15", 10},
        {L"$", 10},
        {L"$100000000", 10},
        {L"0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MinutesFromText(c.text), c.minutes)
            << "text '" << testing::PrintToString(std::wstring(c.text)) << "'";
}

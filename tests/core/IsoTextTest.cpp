/*
 * Checks that each value is written in one fixed ISO form (a zero-padded four-digit year,
 * two-digit fields, no fraction of a second) and that this text reads back to the value's date and
 * whole second. Every variation of that form is refused.
 */
#include "FakeClock.h"
#include "IsoText.h"

#include <gtest/gtest.h>

TEST(IsoText, WritesAndReadsTheOneFixedForm) {
    const struct {
        TDateTime value;
        const wchar_t* date;
        const wchar_t* time;
    } rows[] = {
        {At(2026, 3, 4, 22, 30, 41, 123), L"2026-03-04", L"22:30:41"},
        {At(2080, 12, 31), L"2080-12-31", L"00:00:00"},
        {At(1, 1, 1), L"0001-01-01", L"00:00:00"},
        {At(9999, 12, 31, 23, 59, 59, 999), L"9999-12-31", L"23:59:59"},
        {At(1899, 12, 30, 12), L"1899-12-30", L"12:00:00"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(IsoDateText(row.value), row.date);
        EXPECT_EQ(IsoTimeText(row.value), row.time);
        EXPECT_EQ(IsoTextToDate(row.date), DateOf(row.value));
        // Reading gives back only the whole second, since milliseconds are not written:
        // 22:30:41.123 comes back as 22:30:41.
        EXPECT_EQ(IsoTextToTime(row.time), WholeSecond(TimeOf(row.value)));
    }
}

TEST(IsoText, AnyOtherTextIsUnreadable) {
    for (const wchar_t* text :
         {L"", L"2026-3-04", L"26-03-04", L"2026/03/04", L"2026-02-30", L"2026-13-01",
          L"0000-01-01", L" 2026-03-04", L"2026-03-04 ", L"2026-03-04T22:30:41", L"+026-03-04"})
        EXPECT_FALSE(IsoTextToDate(text)) << std::wstring(text).size();
    for (const wchar_t* text : {L"", L"24:00:00", L"22:60:00", L"22:30", L"2:30:41", L"22.30.41",
                                L"22:30:41.5", L" 22:30:41", L"10:30:41 PM"})
        EXPECT_FALSE(IsoTextToTime(text)) << std::wstring(text).size();
}

/*
 * Checks the text forms of settings values: integers in decimal, or in hexadecimal after 0x or $,
 * with an optional sign; booleans read as any such integer; and flag strings with one character
 * per position. Each table row runs under a trace of its input, so a failing row names itself.
 */
#include "SettingsValues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Makes a wide string printable for SCOPED_TRACE. Characters below 0x80 pass through and every
// other one becomes '?', so the fullwidth digit row shows as "?".
std::string Narrow(std::wstring_view text) {
    std::string narrow;
    for (const wchar_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

TEST(SettingsValues, ReadsDecimalAndHexadecimalIntegers) {
    // Expected is nullopt where the whole text must be refused. A sign may come before the 0x or $
    // prefix but not after it. Decimal must fit in 32 signed bits, while hexadecimal wraps into 32
    // bits, so $FFFFFFFF reads as -1 and -$FFFFFFFF as -(-1) = 1. Leading zeros are accepted, but
    // spaces, a fullwidth digit and an embedded NUL are not.
    struct Case {
        std::wstring_view Text;
        std::optional<std::int32_t> Expected;
    } const cases[] = {
        {L"0", 0},
        {L"2", 2},
        {L"-1", -1},
        {L"+7", 7},
        {L"007", 7},
        {L"57420", 57420},
        {L"2147483647", 2147483647},
        {L"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {L"0x2", 2},
        {L"0X1f", 31},
        {L"$2", 2},
        {L"$fF", 255},
        {L"-$10", -16},
        {L"-0x10", -16},
        {L"$7FFFFFFF", 2147483647},
        {L"$80000000", std::numeric_limits<std::int32_t>::min()},
        {L"-$80000000", std::numeric_limits<std::int32_t>::min()},
        {L"-0x80000000", std::numeric_limits<std::int32_t>::min()},
        {L"-$FFFFFFFF", 1},
        {L"$FFFFFFFF", -1},
        {L"$000000001", 1},
        // Not wholly such a number, or beyond 32 bits.
        {L"", std::nullopt},
        {L"abc", std::nullopt},
        {L"true", std::nullopt},
        {L"1x1", std::nullopt},
        {L"1.0", std::nullopt},
        {L" 1", std::nullopt},
        {L"1 ", std::nullopt},
        {L"-", std::nullopt},
        {L"+-1", std::nullopt},
        {L"$", std::nullopt},
        {L"0x", std::nullopt},
        {L"x10", std::nullopt},
        {L"$-1", std::nullopt},
        {L"$1G", std::nullopt},
        {L"12a", std::nullopt},
        {L"2147483648", std::nullopt},
        {L"-2147483649", std::nullopt},
        {L"99999999999999999999", std::nullopt},
        {L"$100000000", std::nullopt},
        {L"\uFF11", std::nullopt},
        {std::wstring_view(L"1\0"
                           L"2",
                           3),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.Text));
        EXPECT_EQ(ParseIntegerText(c.Text), c.Expected);
    }
}

// Round trip across the signed 32-bit range, both ends included; the values are 64-bit so that
// -2147483648LL is written without overflow.
TEST(SettingsValues, WrittenIntegersReadBack) {
    const std::int64_t values[] = {0, 2, -1, 57420, 65535, 2147483647, -2147483648LL};
    for (const std::int64_t value : values)
        EXPECT_EQ(ParseIntegerText(IntegerToText(value)), value);
    EXPECT_EQ(IntegerToText(-57429), L"-57429");
    EXPECT_EQ(IntegerToText(0), L"0");
}

// Booleans follow the integer rules: any nonzero value is true and 0 in any spelling, such as 0x0,
// is false. Words and out-of-range text give nullopt rather than a default.
TEST(SettingsValues, BooleansAreIntegersAndAnythingElseIsUnreadable) {
    struct Case {
        std::wstring_view Text;
        std::optional<bool> Expected;
    } const cases[] = {
        {L"1", true},    {L"0", false},  {L"2", true},        {L"-1", true},
        {L"0x0", false}, {L"$10", true}, {L"true", {}},       {L"false", {}},
        {L"", {}},       {L"1.0", {}},   {L"2147483648", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.Text));
        EXPECT_EQ(ParseBooleanText(c.Text), c.Expected);
    }
    EXPECT_EQ(BooleanToText(true), L"1");
    EXPECT_EQ(BooleanToText(false), L"0");
}

// Only the character '1' sets a flag. Any other character, and any position past the end, reads
// false, so a short string acts as trailing false flags; even SIZE_MAX as a position reads false.
TEST(SettingsValues, OnlyTheCharacterOneSetsAFlag) {
    struct Case {
        std::wstring_view Flags;
        std::vector<bool> Expected;
    } const cases[] = {
        {L"1010101", {true, false, true, false, true, false, true}},
        {L"11", {true, true, false, false, false, false, false}},
        {L"", {false, false, false, false, false, false, false}},
        {L"1111111x", {true, true, true, true, true, true, true}},
        {L"1x1", {true, false, true, false, false}},
        {L"2 1Y0", {false, false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.Flags));
        for (std::size_t i = 0; i < c.Expected.size(); ++i)
            EXPECT_EQ(FlagAt(c.Flags, i), c.Expected[i]) << "position " << i;
    }
    EXPECT_FALSE(FlagAt(L"1111", std::numeric_limits<std::size_t>::max()));
}

// Writes '1' or '0' for each entry, the inverse of FlagAt for strings made only of those
// characters; an empty list gives an empty string.
TEST(SettingsValues, BuildsOneCharacterPerPosition) {
    EXPECT_EQ(BuildFlags({true, false, false, false, true, false, false}), L"1000100");
    EXPECT_EQ(BuildFlags({false, false, false, false, true}), L"00001");
    EXPECT_EQ(BuildFlags({false, false, false, false, false}), L"00000");
    EXPECT_EQ(BuildFlags({}), L"");
}

} // namespace

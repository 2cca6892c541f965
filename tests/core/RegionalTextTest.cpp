/*
 * Tests that dates and times written under a set of regional settings read back under the same
 * settings. It also pins the written and read forms for presets, hand-made pictures, direction
 * marks, blank separators, two-digit years and bad text. Settings come either from presets or from
 * a bare RegionalSettings given only a short date picture and separators. Every read takes the
 * current year as an argument, so texts without a year, or with a short one, resolve the same on
 * any day. Most tests are tables checked in a loop, many of them writing each value and reading it
 * back.
 */
#include "RegionalText.h"
#include "RegionalTextPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Passed as the current year to every read: a date without a year falls in it, and short years are
// placed around it.
constexpr int ThisYear = 2026;

// Callers pass only valid fields; an invalid one would dereference an empty optional.
TDateTime Date(int year, int month, int day) {
    return *TryEncodeDate(year, month, day);
}

// As with Date, only valid fields are passed, and milliseconds default to zero.
TDateTime Time(int hour, int minute, int second, int msec = 0) {
    return *TryEncodeTime(hour, minute, second, msec);
}

// A time of day taken from a date and time carries the rounding of the sum.
std::optional<long long> Msecs(std::optional<TDateTime> time) {
    if (!time)
        return std::nullopt;
    // Rounding to whole milliseconds makes a time taken from a sum equal the time that was added.
    // For example, 15:15:07 gives 54907000 ms either way, though the two doubles may differ in
    // their last bits.
    return std::llround(*time * MSecsPerDay);
}

// Keeps ASCII and writes '?' for the rest; the result serves only as a trace label.
std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// Starts from the US preset so the picture stays on a 12-hour clock while only the designators
// change.
RegionalSettings TwelveHoursWithDesignators(std::wstring am, std::wstring pm) {
    RegionalSettings s = RegionalPresets::EnUs();
    s.AmDesignator = std::move(am);
    s.PmDesignator = std::move(pm);
    return s;
}

struct NamedSettings {
    const char* Name;
    RegionalSettings Settings;
};

const std::vector<NamedSettings>& AllPresets() {
    // Built once and shared by the tests that loop over every preset.
    static const std::vector<NamedSettings> presets = {
        {"en-US", RegionalPresets::EnUs()},
        {"en-GB", RegionalPresets::EnGb()},
        {"de-DE", RegionalPresets::DeDe()},
        {"ja-JP", RegionalPresets::JaJp()},
        {"ko-KR", RegionalPresets::KoKr()},
        {"en-US two-digit year", RegionalPresets::EnUsTwoDigitYear()},
    };
    return presets;
}

// Runs of one letter, written here as the letter repeated, and literal text in brackets.
std::string Pieces(std::wstring_view picture, std::wstring_view letters) {
    std::string out;
    // A doubled single quote is one literal quote, inside quotes or out, so 'It''s' gives [It's ].
    for (const PicturePiece& piece : SplitPicture(picture, letters))
        out += piece.Letter != 0 ? std::string(piece.Count, static_cast<char>(piece.Letter))
                                 : "[" + Narrow(piece.Literal) + "]";
    return out;
}

// Only the given letters are fields, in their own case, and only single quotes make literals. So
// YYYY, mm, DD and double quotes stay text, and a quote never closed runs to the end of the
// picture.
TEST(RegionalTextPicture, SplitsAPictureAsWindowsReadsIt) {
    EXPECT_EQ(Pieces(L"dd/MM/yyyy", DatePictureLetters), "dd/MM/yyyy");
    EXPECT_EQ(Pieces(L"d//M", DatePictureLetters), "d//M");
    EXPECT_EQ(Pieces(L"'It''s' d 'of' M", DatePictureLetters), "[It's ]d[ of ]M");
    EXPECT_EQ(Pieces(L"YYYY.mm.DD \"d\"", DatePictureLetters), "[YYYY.mm.DD \"]d[\"]");
    EXPECT_EQ(Pieces(L"''d'open", DatePictureLetters), "[']d[open]");
    EXPECT_EQ(Pieces(L"tt hh' h 'mm:ss", TimePictureLetters), "tt[ ]hh[ h ]mm[:]ss");
    EXPECT_EQ(Pieces(L"HH.mm", TimePictureLetters), "HH[.]mm");
}

// Every preset writes each value and reads it back, to its date and to its time at millisecond
// precision.
TEST(RegionalText, WrittenDatesAndTimesReadBackUnderTheSameSettings) {
    const TDateTime values[] = {
        Date(2026, 12, 14) + Time(9, 0, 0),   Date(2026, 3, 5) + Time(15, 15, 7),
        Date(2000, 1, 1) + Time(0, 0, 1),     Date(2026, 7, 9) + Time(12, 0, 0),
        Date(2024, 2, 29) + Time(0, 30, 59),  Date(2075, 11, 30) + Time(23, 59, 59),
        Date(1976, 1, 31) + Time(11, 59, 58),
    };
    for (const NamedSettings& preset : AllPresets()) {
        for (const TDateTime value : values) {
            const std::wstring date = DateToText(value, preset.Settings);
            const std::wstring time = TimeToText(value, preset.Settings);
            SCOPED_TRACE(std::string(preset.Name) + " " + std::to_string(value));
            // The date read back is compared with the value's date alone, since the date text
            // holds no time.
            EXPECT_EQ(TextToDate(date, preset.Settings, ThisYear), DateOf(value));
            EXPECT_EQ(Msecs(TextToTime(time, preset.Settings)), Msecs(TimeOf(value)));
        }
    }
}

// Under the US preset 00:05:09 writes as 12:05:09 AM and noon as 12:00:00 PM, while the Korean
// preset puts its designator before the time.
TEST(RegionalText, WritesTheRegionalFormats) {
    struct Case {
        RegionalSettings Settings;
        TDateTime Value;
        std::wstring DateText;
        std::wstring TimeText;
    } const cases[] = {
        {RegionalPresets::EnUs(), Date(2026, 12, 14) + Time(9, 0, 0), L"12/14/2026", L"9:00:00 AM"},
        {RegionalPresets::EnUs(), Date(2026, 3, 5) + Time(15, 15, 0), L"3/5/2026", L"3:15:00 PM"},
        {RegionalPresets::EnUs(), Date(2026, 3, 5) + Time(0, 5, 9), L"3/5/2026", L"12:05:09 AM"},
        {RegionalPresets::EnUs(), Date(2026, 3, 5) + Time(12, 0, 0), L"3/5/2026", L"12:00:00 PM"},
        {RegionalPresets::EnGb(), Date(2026, 3, 5) + Time(9, 7, 8), L"05/03/2026", L"09:07:08"},
        {RegionalPresets::DeDe(), Date(2026, 3, 5) + Time(21, 7, 8), L"05.03.2026", L"21:07:08"},
        {RegionalPresets::JaJp(), Date(2026, 3, 5) + Time(9, 7, 8), L"2026/03/05", L"9:07:08"},
        {RegionalPresets::KoKr(), Date(2026, 3, 5) + Time(15, 15, 0), L"2026-03-05",
         L"\uC624\uD6C4 3:15:00"},
        {RegionalPresets::EnUsTwoDigitYear(), Date(2006, 3, 5) + Time(9, 7, 8), L"3/5/06",
         L"9:07:08 AM"},
        // A 12-hour clock without two designators to tell the halves apart writes 24 hours.
        {TwelveHoursWithDesignators(L"", L""), Date(2026, 3, 5) + Time(15, 15, 7), L"3/5/2026",
         L"15:15:07"},
        {TwelveHoursWithDesignators(L"", L"PM"), Date(2026, 3, 5) + Time(1, 2, 3), L"3/5/2026",
         L"1:02:03"},
        {TwelveHoursWithDesignators(L"x", L"X"), Date(2026, 3, 5) + Time(13, 2, 3), L"3/5/2026",
         L"13:02:03"},
        // Milliseconds are cut, not rounded up into the next second.
        {RegionalPresets::EnGb(), Date(2026, 3, 5) + Time(23, 59, 59, 999), L"05/03/2026",
         L"23:59:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateToText(c.Value, c.Settings), c.DateText);
        EXPECT_EQ(TimeToText(c.Value, c.Settings), c.TimeText);
    }
}

// The time is left out only below one second past midnight: 400 ms still writes the date alone,
// since milliseconds are cut, while 00:00:01 adds 12:00:01 AM.
TEST(RegionalText, DateTimeTextLeavesOutTheTimeOnlyAtMidnightToTheSecond) {
    const RegionalSettings us = RegionalPresets::EnUs();
    const TDateTime day = Date(2026, 12, 14);
    EXPECT_EQ(DateTimeToText(day, us), L"12/14/2026");
    EXPECT_EQ(DateTimeToText(day + Time(0, 0, 0, 400), us), L"12/14/2026");
    EXPECT_EQ(DateTimeToText(day + Time(0, 0, 1), us), L"12/14/2026 12:00:01 AM");
    EXPECT_EQ(DateTimeToText(day + Time(15, 15, 0), us), L"12/14/2026 3:15:00 PM");
    EXPECT_EQ(DateTimeToText(day + Time(15, 15, 0), RegionalPresets::KoKr()),
              L"2026-12-14 \uC624\uD6C4 3:15:00");
}

// With a bare RegionalSettings, the date separator replaces each '/' in the picture, and other
// characters stay as written. MMM writes the month's number, dddd and gg write nothing but leave
// their blanks, and a quote left open runs to the end. Dates before 1 January 1 or after 31
// December 9999, a huge number, NaN and infinity all write empty text.
TEST(RegionalText, OddPicturesAndValuesOutsideTheCalendar) {
    struct Case {
        std::wstring Picture;
        std::wstring Separator;
        std::wstring Expected;
    } const cases[] = {
        {L"dd/MM/yyyy", L".", L"05.03.2026"},
        {L"yyyy'\u5E74'M'\u6708'd'\u65E5'", L"/", L"2026\u5E743\u67085\u65E5"},
        {L"d 'of' M yyyy", L"/", L"5 of 3 2026"},
        {L"'It''s' d/M/yyyy", L"/", L"It's 5/3/2026"},
        {L"dd-MMM-yy", L"-", L"05-03-26"},
        {L"dddd d/M/y", L"/", L" 5/3/26"},
        {L"gg yyyy#MM-dd", L"/", L" 2026#03-05"},
        {L"d/M/yyyy 'open", L"/", L"5/3/2026 open"},
    };
    for (const Case& c : cases) {
        RegionalSettings s;
        s.ShortDateFormat = c.Picture;
        s.DateSeparator = c.Separator;
        EXPECT_EQ(DateToText(Date(2026, 3, 5), s), c.Expected);
    }
    const RegionalSettings us = RegionalPresets::EnUs();
    EXPECT_EQ(DateToText(Date(1, 1, 1), RegionalPresets::EnGb()), L"01/01/0001");
    EXPECT_EQ(DateToText(Date(9999, 12, 31), RegionalPresets::EnGb()), L"31/12/9999");
    EXPECT_EQ(DateToText(Date(1, 1, 1) - 1, us), L"");
    EXPECT_EQ(DateToText(1e300, us), L"");
    EXPECT_EQ(DateTimeToText(std::numeric_limits<double>::quiet_NaN(), us), L"");
    EXPECT_EQ(TimeToText(std::numeric_limits<double>::infinity(), us), L"");
}

// A picture whose text would not read back as the same day writes the day, the month and the
// four-digit year alone, in its order (a missing day or month next to the other one, a missing
// year last), joined by the date separator or by '/' where that would not end a number.
TEST(RegionalText, PicturesThatCannotReadBackWriteTheNumbersAlone) {
    // For dd.MM.ydddyy with the separator .0, the day, month and year come out in the picture's
    // order joined by .0, giving 5, .03 and .02026. A separator of 0 alone would run into the
    // number before it, so that case joins with '/' instead.
    struct Case {
        const char* Why;
        std::wstring Picture;
        std::wstring Separator;
        std::wstring Written; // for 5 March 2026
    } const cases[] = {
        {"numbers that run together", L"dMyyyy", L"/", L"5/3/2026"},
        {"no year", L"dd/MM", L"/", L"5/3/2026"},
        {"no year, literal text", L"d 'of' M", L"-", L"5-3-2026"},
        {"no day", L"MM/yy", L"/", L"3/5/2026"},
        {"no day, year first", L"yyyy-MM", L"-", L"2026-3-5"},
        {"no month", L"yyyy.dd", L".", L"2026.5.3"},
        {"a field twice", L"d/M/yyyy (d)", L"/", L"5/3/2026"},
        {"the year twice, once joined", L"dd.MM.ydddyy", L".0", L"5.03.02026"},
        {"only the era", L"gg", L"/", L"3/5/2026"},
        {"a one-digit year joined to the month", L"yMMdd", L"/", L"2026/3/5"},
        {"digits after a number", L"d/M/yyyy'1'", L"/", L"5/3/2026"},
        {"a separator of digits", L"d/M/yyyy", L"0", L"5/3/2026"},
        {"no separator", L"M/d/yyyy", L"", L"3/5/2026"},
    };
    const TDateTime values[] = {Date(2026, 3, 5), Date(1976, 12, 31), Date(1, 1, 1),
                                Date(9999, 12, 31)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        RegionalSettings s;
        s.ShortDateFormat = c.Picture;
        s.DateSeparator = c.Separator;
        EXPECT_EQ(DateToText(Date(2026, 3, 5), s), c.Written);
        // Each fallback must read back exactly, down to the first and last days the calendar
        // allows.
        for (const TDateTime value : values)
            EXPECT_EQ(TextToDate(DateToText(value, s), s, ThisYear), value) << value;
    }
}

// Two numbers take ThisYear, and a single trailing separator and blanks around fields are allowed,
// but two separators in a row are not. A four-digit 0026 is the year 26, yet a lone 0 is a short
// year giving 2000, while 0000 is refused. Another region's numeric text is read in this setting's
// order, so en-GB reads 3/5/2026 as 3 May.
TEST(RegionalText, ReadsDatesInTheOrderOfTheShortDateFormat) {
    struct Case {
        RegionalSettings Settings;
        std::wstring Text;
        std::optional<TDateTime> Expected;
    } const cases[] = {
        {RegionalPresets::EnUs(), L"12/14/2026", Date(2026, 12, 14)},
        {RegionalPresets::EnUs(), L"12/14", Date(2026, 12, 14)},
        {RegionalPresets::EnUs(), L"12/14/", Date(2026, 12, 14)},
        {RegionalPresets::EnUs(), L"12/14/2026/  ", Date(2026, 12, 14)},
        {RegionalPresets::EnUs(), L" 12 / 14 / 2026 ", Date(2026, 12, 14)},
        {RegionalPresets::EnUs(), L"02/29/2024", Date(2024, 2, 29)},
        {RegionalPresets::EnUs(), L"1/2/0026", Date(26, 1, 2)},
        {RegionalPresets::EnGb(), L"14/12/2026", Date(2026, 12, 14)},
        {RegionalPresets::EnGb(), L"3/5", Date(2026, 5, 3)},
        {RegionalPresets::DeDe(), L"14.12.2026", Date(2026, 12, 14)},
        {RegionalPresets::DeDe(), L"14.12.", Date(2026, 12, 14)},
        {RegionalPresets::JaJp(), L"2026/12/14", Date(2026, 12, 14)},
        {RegionalPresets::JaJp(), L"12/14", Date(2026, 12, 14)},
        {RegionalPresets::KoKr(), L"2026-12-14", Date(2026, 12, 14)},
        {RegionalPresets::KoKr(), L"26-12-14", Date(2026, 12, 14)},
        // Another setting's text: unreadable, or the swapped date where both are numeric.
        {RegionalPresets::EnGb(), L"12/14/2026", std::nullopt},
        {RegionalPresets::EnGb(), L"3/5/2026", Date(2026, 5, 3)},
        {RegionalPresets::EnUs(), L"05/03/2026", Date(2026, 5, 3)},
        {RegionalPresets::DeDe(), L"12/14/2026", std::nullopt},
        {RegionalPresets::EnUs(), L"14.12.2026", std::nullopt},
        {RegionalPresets::EnUs(), L"2026/12/14", std::nullopt},
        {RegionalPresets::JaJp(), L"12/14/2026", std::nullopt},
        // Bad texts and invalid dates.
        {RegionalPresets::EnUs(), L"", std::nullopt},
        {RegionalPresets::EnUs(), L"   ", std::nullopt},
        {RegionalPresets::EnUs(), L"12", std::nullopt},
        {RegionalPresets::EnUs(), L"12/", std::nullopt},
        {RegionalPresets::EnUs(), L"/12/14", std::nullopt},
        {RegionalPresets::EnUs(), L"12//14", std::nullopt},
        {RegionalPresets::EnUs(), L"12/14//", std::nullopt},
        {RegionalPresets::EnUs(), L"12/14/2026//", std::nullopt},
        {RegionalPresets::EnUs(), L"12/14/2026/1", std::nullopt},
        {RegionalPresets::EnUs(), L"12/14/2026 9:00", std::nullopt},
        {RegionalPresets::EnUs(), L"12/14/2026x", std::nullopt},
        {RegionalPresets::EnUs(), L"12-14-2026", std::nullopt},
        {RegionalPresets::EnUs(), L"-12/14/2026", std::nullopt},
        {RegionalPresets::EnUs(), L"13/14/2026", std::nullopt},
        {RegionalPresets::EnUs(), L"2/29/2026", std::nullopt},
        {RegionalPresets::EnUs(), L"0/14/2026", std::nullopt},
        {RegionalPresets::EnUs(), L"12/0/2026", std::nullopt},
        {RegionalPresets::EnUs(), L"12/14/10000", std::nullopt},
        {RegionalPresets::EnUs(), L"12/14/0", Date(2000, 12, 14)},
        {RegionalPresets::EnUs(), L"12/14/0000", std::nullopt},
        {RegionalPresets::EnUs(), L"99999999999999999999/14/2026", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.Text));
        EXPECT_EQ(TextToDate(c.Text, c.Settings, ThisYear), c.Expected);
    }
}

// Pictures as the system's locales give them: literal text after the year, direction marks
// beside the separators, the year first and the day before the month, separators that differ,
// fields that follow one another with nothing between.
TEST(RegionalText, ReadsBackWhatEveryKindOfPictureWrites) {
    // Each picture writes 14 March 2024 as shown, keeping its literals and direction marks, and
    // four dates must read back through it. In the last case ddd and gg write nothing, leaving the
    // blanks beside them.
    struct Case {
        std::wstring Picture;
        std::wstring Separator;
        std::wstring Written; // for 14 March 2024
    } const cases[] = {
        {L"d.MM.yyyy\u202F'\u0433'.", L".", L"14.03.2024\u202F\u0433."},
        {L"d.M.yyyy '\u0433.'", L".", L"14.3.2024 \u0433."},
        {L"d\u200F/M\u200F/yyyy", L"/", L"14\u200F/3\u200F/2024"},
        {L"yyyy-dd-MM", L"-", L"2024-14-03"},
        {L"yyyy / dd / MM", L"/", L"2024 / 14 / 03"},
        {L"dd/MM yyyy", L"/", L"14/03 2024"},
        {L"yyyy\u5E74M\u6708d\u65E5", L"\u5E74", L"2024\u5E743\u670814\u65E5"},
        {L"d. M. yyyy.", L". ", L"14. 3. 2024."},
        {L"yyyyMMdd", L"/", L"20240314"},
        {L"ddd d-MMM-yy gg", L"-", L" 14-03-24 "},
    };
    const TDateTime values[] = {Date(2024, 3, 14), Date(2024, 12, 1), Date(2026, 1, 31),
                                Date(1999, 10, 9)};
    for (const Case& c : cases) {
        RegionalSettings s;
        s.ShortDateFormat = c.Picture;
        s.DateSeparator = c.Separator;
        SCOPED_TRACE(Narrow(c.Picture));
        EXPECT_EQ(DateToText(Date(2024, 3, 14), s), c.Written);
        for (const TDateTime value : values)
            EXPECT_EQ(TextToDate(DateToText(value, s), s, ThisYear), value) << value;
    }

    // Files written before the marks were left to the picture hold each mark twice.
    RegionalSettings arabic;
    arabic.ShortDateFormat = L"d\u200F/M\u200F/yyyy";
    // Each mark written twice beside its separator still reads as 14 March 2024.
    EXPECT_EQ(TextToDate(L"14\u200F\u200F/3\u200F\u200F/2024", arabic, ThisYear),
              Date(2024, 3, 14));
    // Two numbers still fall in the current year, in the picture's order of day and month.
    RegionalSettings ydm;
    ydm.ShortDateFormat = L"yyyy-dd-MM";
    ydm.DateSeparator = L"-";
    // Two numbers take ThisYear, so 14-03 is 14 March 2026, read day before month as the picture
    // orders them. A trailing separator after all three numbers is accepted.
    EXPECT_EQ(TextToDate(L"14-03", ydm, ThisYear), Date(ThisYear, 3, 14));
    EXPECT_EQ(TextToDate(L"2024-14-03-", ydm, ThisYear), Date(2024, 3, 14));
    // Literal text that is not there, or other text in its place, is unreadable.
    RegionalSettings bulgarian;
    bulgarian.ShortDateFormat = L"d.M.yyyy '\u0433.'";
    bulgarian.DateSeparator = L".";
    EXPECT_EQ(TextToDate(L"14.3.2024 \u0433.", bulgarian, ThisYear), Date(2024, 3, 14));
    // The literal after the year may be left out, but x. in its place makes the text unreadable.
    EXPECT_EQ(TextToDate(L"14.3.2024", bulgarian, ThisYear), Date(2024, 3, 14));
    EXPECT_EQ(TextToDate(L"14.3.2024 x.", bulgarian, ThisYear), std::nullopt);
}

// Separators and designators that begin with, or are made of, blanks and direction marks, as
// right-to-left locales and custom settings give them.
TEST(RegionalText, BlankAndMarkSeparatorsAndDesignatorsReadBack) {
    struct Case {
        const char* Name;
        std::wstring Picture;
        std::wstring DateSeparator;
        std::wstring TimeSeparator;
        std::wstring Am;
        std::wstring Decimal;
    } const cases[] = {
        {"no-break space", L"d/M/yyyy", L"\u00A0", L"\u00A0", L"AM", L"."},
        {"mark first", L"d/M/yyyy", L"\u200F/", L"\u200F:", L"AM", L"."},
        {"marks around", L"d/M/yyyy", L"\u200E-\u200E", L":", L"AM", L"."},
        {"blank", L"d/M/yyyy", L" ", L" ", L"AM", L"."},
        {"blank twice", L"d//M'x'yyyy", L" ", L":", L"AM", L"."},
        {"designator ending in a blank", L"d/M/yyyy", L"/", L":", L". ", L"."},
        {"blank decimal separator", L"d/M/yyyy", L"/", L":", L"AM", L" "},
    };
    const TDateTime values[] = {Date(2024, 3, 14) + Time(15, 15, 7),
                                Date(2026, 12, 1) + Time(9, 5, 0),
                                Date(1999, 10, 9) + Time(0, 0, 0)};
    // Each case is tried with the designator both after and before the time, and both the date and
    // the time must read back to the millisecond.
    for (const Case& c : cases) {
        RegionalSettings s = RegionalPresets::EnUs();
        s.ShortDateFormat = c.Picture;
        s.DateSeparator = c.DateSeparator;
        s.TimeSeparator = c.TimeSeparator;
        s.AmDesignator = c.Am;
        s.DecimalSeparator = c.Decimal;
        for (const bool before : {false, true}) {
            s.DesignatorBeforeTime = before;
            for (const TDateTime value : values) {
                SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(value));
                EXPECT_EQ(TextToDate(DateToText(value, s), s, ThisYear), DateOf(value));
                EXPECT_EQ(Msecs(TextToTime(TimeToText(value, s), s)), Msecs(TimeOf(value)));
            }
        }
    }
    // Numbers alone, and times cut short after a separator of blanks.
    RegionalSettings s = RegionalPresets::EnGb();
    // The picture # holds no field letters, so the order falls back to month first: 3/14 is 14
    // March of ThisYear, even with the mark-led separator.
    s.ShortDateFormat = L"#";
    s.DateSeparator = L"\u200F/";
    EXPECT_EQ(TextToDate(L"3\u200F/14", s, ThisYear), Date(ThisYear, 3, 14));
    s.DateSeparator = L"\u00A0";
    // A no-break space as the separator also carries a year: 3, 14, 2024.
    EXPECT_EQ(TextToDate(L"3\u00A014\u00A02024", s, ThisYear), Date(2024, 3, 14));
    s = RegionalPresets::EnUs();
    s.TimeSeparator = L" ";
    // With a blank as the time separator, all of these read: an hour alone, an hour with a
    // trailing blank, and a designator after the hour or after the hour and minute.
    EXPECT_EQ(TextToTime(L"15", s), Time(15, 0, 0));
    EXPECT_EQ(TextToTime(L"15 ", s), Time(15, 0, 0));
    EXPECT_EQ(TextToTime(L"3 PM", s), Time(15, 0, 0));
    EXPECT_EQ(TextToTime(L"3 15 PM", s), Time(15, 15, 0));
}

// A year of one or two digits lands in the hundred years that start fifty years before the current
// one. For 2026 that is 1976 to 2075, so 76 is 1976 and 75 is 2075; for 2050 it is 2000 to 2099.
// Three digits, as in 076, give that year itself.
TEST(RegionalText, PlacesShortYearsInTheHundredYearsFromFiftyBeforeTheCurrentYear) {
    struct Case {
        std::wstring Text;
        int CurrentYear;
        int Year;
    } const cases[] = {
        {L"1/2/76", 2026, 1976}, {L"1/2/75", 2026, 2075}, {L"1/2/26", 2026, 2026},
        {L"1/2/5", 2026, 2005},  {L"1/2/00", 2026, 2000}, {L"1/2/99", 2026, 1999},
        {L"1/2/50", 2000, 1950}, {L"1/2/49", 2000, 2049}, {L"1/2/99", 2049, 1999},
        {L"1/2/98", 2049, 2098}, {L"1/2/00", 2050, 2000}, {L"1/2/99", 2050, 2099},
        {L"1/2/076", 2026, 76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.Text));
        EXPECT_EQ(TextToDate(c.Text, RegionalPresets::EnUsTwoDigitYear(), c.CurrentYear),
                  Date(c.Year, 1, 2));
    }
}

// As Windows reads a picture: d, y and g in lower case and M in upper case, text in single
// quotes (and nothing else) literal.
TEST(RegionalText, DateOrderIgnoresLiteralLettersAndDefaultsToMonthFirst) {
    RegionalSettings s;
    s.DateSeparator = L".";
    s.ShortDateFormat = L"'y' d.M.yyyy";
    // The quoted 'y' is text, so d.M.yyyy puts the day first and 5.3.2026 is 5 March.
    EXPECT_EQ(TextToDate(L"5.3.2026", s, ThisYear), Date(2026, 3, 5));
    s.ShortDateFormat = L"#";
    // Neither # nor the upper-case YYYY.mm.DD holds a field, so month first applies and 5.3.2026
    // is 3 May.
    EXPECT_EQ(TextToDate(L"5.3.2026", s, ThisYear), Date(2026, 5, 3));
    s.ShortDateFormat = L"YYYY.mm.DD";
    EXPECT_EQ(TextToDate(L"5.3.2026", s, ThisYear), Date(2026, 5, 3));
    s.ShortDateFormat = L"\"y\" d.M.yyyy";
    // Double quotes do not quote, so "y" is a second year field and the picture falls back to the
    // numbers alone, year first because it comes first.
    EXPECT_EQ(DateToText(Date(2026, 3, 5), s), L"2026.5.3") << "a year twice";
}

// Designators read in any case, before or after the time, with or without a blank, and a 24-hour
// hour reads without one; 12 AM is hour 0. These are refused: an hour over 12 or of 0 with a
// designator, parts past the seconds, a fraction before the seconds, and milliseconds above 999.
// The Korean and German presets also read PM, while the US preset refuses the Korean designator.
TEST(RegionalText, ReadsTimesWithOptionalPartsAndDesignators) {
    struct Case {
        RegionalSettings Settings;
        std::wstring Text;
        std::optional<TDateTime> Expected;
    } const cases[] = {
        {RegionalPresets::EnUs(), L"3:15:00 PM", Time(15, 15, 0)},
        {RegionalPresets::EnUs(), L"9:00:00 AM", Time(9, 0, 0)},
        {RegionalPresets::EnUs(), L"3:15 pm", Time(15, 15, 0)},
        {RegionalPresets::EnUs(), L"3 Pm", Time(15, 0, 0)},
        {RegionalPresets::EnUs(), L"3:15PM", Time(15, 15, 0)},
        {RegionalPresets::EnUs(), L"PM 3:15:00", Time(15, 15, 0)},
        {RegionalPresets::EnUs(), L"am3:15", Time(3, 15, 0)},
        {RegionalPresets::EnUs(), L"12:00:00 AM", Time(0, 0, 0)},
        {RegionalPresets::EnUs(), L"12:30:00 PM", Time(12, 30, 0)},
        {RegionalPresets::EnUs(), L"15:15:00", Time(15, 15, 0)},
        {RegionalPresets::EnUs(), L"0:00", Time(0, 0, 0)},
        {RegionalPresets::EnUs(), L"23", Time(23, 0, 0)},
        {RegionalPresets::EnUs(), L"09:05:07.250", Time(9, 5, 7, 250)},
        {RegionalPresets::EnUs(), L"  9 : 05 : 07 . 250 PM ", Time(21, 5, 7, 250)},
        {RegionalPresets::EnGb(), L"09:07:08", Time(9, 7, 8)},
        {RegionalPresets::DeDe(), L"21:07:08,125", Time(21, 7, 8, 125)},
        {RegionalPresets::DeDe(), L"3:15:00 PM", Time(15, 15, 0)},
        {RegionalPresets::KoKr(), L"\uC624\uD6C4 3:15:00", Time(15, 15, 0)},
        {RegionalPresets::KoKr(), L"3:15:00 \uC624\uD6C4", Time(15, 15, 0)},
        {RegionalPresets::KoKr(), L"\uC624\uC804 12:15:00", Time(0, 15, 0)},
        {RegionalPresets::KoKr(), L"PM 3:15:00", Time(15, 15, 0)},
        {RegionalPresets::JaJp(), L"\u5348\u5F8C3:15", Time(15, 15, 0)},
        // A designator that begins with the other one is read whole.
        {TwelveHoursWithDesignators(L"n", L"nm"), L"3:15:00 nm", Time(15, 15, 0)},
        {TwelveHoursWithDesignators(L"n", L"nm"), L"3:15:00 n", Time(3, 15, 0)},
        // A designator with a digit is no designator: it would read the hour's first digit.
        {TwelveHoursWithDesignators(L"1", L"PM"), L"11:30:12", Time(11, 30, 12)},
        // Bad texts and invalid times.
        {RegionalPresets::EnUs(), L"", std::nullopt},
        {RegionalPresets::EnUs(), L"PM", std::nullopt},
        {RegionalPresets::EnUs(), L"13:00 PM", std::nullopt},
        {RegionalPresets::EnUs(), L"0:30 AM", std::nullopt},
        {RegionalPresets::EnUs(), L"3:15:00 PM PM", std::nullopt},
        {RegionalPresets::EnUs(), L"AM 3:15 PM", std::nullopt},
        {RegionalPresets::EnUs(), L"3:15:00 P", std::nullopt},
        {RegionalPresets::EnUs(), L"3:15:00 XM", std::nullopt},
        {RegionalPresets::EnUs(), L"24:00", std::nullopt},
        {RegionalPresets::EnUs(), L"9:60", std::nullopt},
        {RegionalPresets::EnUs(), L"9:00:60", std::nullopt},
        {RegionalPresets::EnUs(), L"9:00:00.1000", std::nullopt},
        {RegionalPresets::EnUs(), L"9:", std::nullopt},
        {RegionalPresets::EnUs(), L"9:00:", std::nullopt},
        {RegionalPresets::EnUs(), L"9::00", std::nullopt},
        {RegionalPresets::EnUs(), L"9:00:00:00", std::nullopt},
        {RegionalPresets::EnUs(), L"9.00", std::nullopt},
        {RegionalPresets::EnUs(), L"9:00.5", std::nullopt},
        {RegionalPresets::EnUs(), L"9:00:00,5", std::nullopt},
        {RegionalPresets::EnUs(), L"-9:00", std::nullopt},
        {RegionalPresets::EnUs(), L"\uC624\uD6C4 3:15:00", std::nullopt},
        {RegionalPresets::EnUs(), L"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.Text));
        EXPECT_EQ(TextToTime(c.Text, c.Settings), c.Expected);
    }
}

} // namespace

// The settings file: the profile-file layer, the regional formats it writes in, and the
// options window loading itself from the file and saving itself to it.
#include "IniFile.h"
#include "RegionalSettingsReader.h"
#include "RegionalText.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int ThisYear = 2026;

TDateTime Date(int year, int month, int day) {
    return *TryEncodeDate(year, month, day);
}

TDateTime Time(int hour, int minute, int second) {
    return *TryEncodeTime(hour, minute, second, 0);
}

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// A folder of the test's own, removed at the end.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        path_ = fs::temp_directory_path() /
                (L"zelvora-settings-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(++counter));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    [[nodiscard]] const fs::path& Path() const { return path_; }
    [[nodiscard]] std::wstring File(const wchar_t* name) const { return (path_ / name).wstring(); }

private:
    fs::path path_;
};

std::string FileBytes(const std::wstring& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The file's text, decoded from UTF-16 when it starts with the byte-order mark.
std::wstring FileText(const std::wstring& path) {
    const std::string bytes = FileBytes(path);
    std::wstring text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8);
    } else {
        for (const char c : bytes)
            text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return text;
}

// ---- IniFile ----

TEST(IniFile, ReadsIntegersAndBooleansOrTheirDefaults) {
    TempFolder folder;
    const std::wstring path = folder.File(L"values.ini");
    WriteBytes(path, "[S]\r\n"
                     "Dec=57429\r\nNeg=-1\r\nHex1=0x2\r\nHex2=$2\r\nHex3=0XfF\r\nPadded=  7  \r\n"
                     "Quoted=\"5\"\r\nWord=abc\r\nMixed=1x1\r\nHuge=99999999999\r\nEmpty=\r\n"
                     "Two=2\r\nTrue=true\r\nZero=0\r\nFloat=1.5\r\n");
    const IniFile ini(path, RegionalPresets::EnUs(), ThisYear);
    const std::map<std::wstring, std::int32_t> integers = {
        {L"Dec", 57429}, {L"Neg", -1},     {L"Hex1", 2},   {L"Hex2", 2},   {L"Hex3", 255},
        {L"Padded", 7},  {L"Quoted", 5},   {L"Word", -7},  {L"Mixed", -7}, {L"Huge", -7},
        {L"Empty", -7},  {L"Missing", -7}, {L"Float", -7},
    };
    for (const auto& [key, expected] : integers)
        EXPECT_EQ(ini.ReadInteger(L"S", key, -7), expected) << Narrow(key);
    EXPECT_EQ(ini.ReadInteger(L"s", L"dec", -7), 57429) << "names match in any case";
    EXPECT_EQ(ini.ReadInteger(L"Other", L"Dec", -7), -7);

    EXPECT_TRUE(ini.ReadBool(L"S", L"Two", false));
    EXPECT_TRUE(ini.ReadBool(L"S", L"Neg", false));
    EXPECT_FALSE(ini.ReadBool(L"S", L"Zero", true));
    EXPECT_FALSE(ini.ReadBool(L"S", L"True", false));
    EXPECT_TRUE(ini.ReadBool(L"S", L"True", true));
    EXPECT_FALSE(ini.ReadBool(L"S", L"Missing", false));
}

TEST(IniFile, StringsKeepAnEmptyValueAndTakeTheDefaultOnlyWhenMissing) {
    TempFolder folder;
    const std::wstring path = folder.File(L"strings.ini");
    WriteBytes(path, "[UI]\r\nRelativeTime=abc\r\nWeekDays=\r\nPadded=  1 0 \r\n");
    const IniFile ini(path, RegionalPresets::EnUs(), ThisYear);
    EXPECT_EQ(ini.ReadString(L"UI", L"RelativeTime", L"10"), L"abc");
    EXPECT_EQ(ini.ReadString(L"UI", L"WeekDays", L"0000000"), L"");
    EXPECT_EQ(ini.ReadString(L"UI", L"Padded", L""), L"1 0");
    EXPECT_EQ(ini.ReadString(L"UI", L"Missing", L"10"), L"10");

    const IniFile none(folder.File(L"absent.ini"), RegionalPresets::EnUs(), ThisYear);
    EXPECT_EQ(none.ReadString(L"UI", L"RelativeTime", L"10"), L"10");
    EXPECT_EQ(none.ReadInteger(L"UI", L"Action", 0), 0);
    EXPECT_FALSE(fs::exists(folder.File(L"absent.ini"))) << "reading creates no file";
}

// The service hands back at most 2047 characters; a longer number or date must not read as
// the different value its first 2047 characters make.
TEST(IniFile, OverlongValuesAreCutAsTextAndUnreadableAsNumbers) {
    TempFolder folder;
    const std::wstring path = folder.File(L"long.ini");
    const std::string exact = std::string(IniFile::MaxValueLength - 1, '0') + "7";
    const std::string longer = std::string(3000, '0') + "7";
    const std::string longText(5000, 'x');
    WriteBytes(path, "[S]\r\nExact=" + exact + "\r\nLonger=" + longer + "\r\nText=" + longText +
                         "\r\nLongDate=" + std::string(2100, ' ') + "1/2/2026" +
                         std::string(2100, '9') + "\r\n");
    const IniFile ini(path, RegionalPresets::EnUs(), ThisYear);
    EXPECT_EQ(ini.ReadInteger(L"S", L"Exact", -1), 7);
    EXPECT_EQ(ini.ReadInteger(L"S", L"Longer", -1), -1);
    EXPECT_EQ(ini.ReadString(L"S", L"Text", L""), std::wstring(IniFile::MaxValueLength, L'x'));
    EXPECT_EQ(ini.ReadDate(L"S", L"LongDate", 5.0), 5.0);
}

TEST(IniFile, WritesInPlaceAndAddsNewKeysAtTheEndOfTheirSection) {
    TempFolder folder;
    const std::wstring path = folder.File(L"order.ini");
    {
        IniFile ini(path, RegionalPresets::EnUs(), ThisYear);
        ini.WriteInteger(L"UI", L"Action", 1);
        ini.WriteString(L"UI", L"RelativeTime", L"10");
        ini.WriteBool(L"SETTINGS", L"Restart", true);
    }
    {
        IniFile ini(path, RegionalPresets::EnUs(), ThisYear);
        ini.WriteInteger(L"UI", L"Action", 57429);
        ini.WriteInteger(L"UI", L"Extra", -1);
        ini.WriteBool(L"SETTINGS", L"Restart", false);
    }
    EXPECT_EQ(Narrow(FileText(path)), "[UI]\r\nAction=57429\r\nRelativeTime=10\r\nExtra=-1\r\n"
                                      "[SETTINGS]\r\nRestart=0\r\n");
}

TEST(IniFile, DatesAndTimesReadBackUnderTheirSettingsAndRegionalLettersSurvive) {
    const TDateTime value = Date(2026, 12, 14) + Time(15, 15, 7);
    for (const RegionalSettings& regional : {RegionalPresets::EnUs(), RegionalPresets::DeDe(),
                                             RegionalPresets::KoKr(), RegionalPresets::JaJp()}) {
        SCOPED_TRACE(Narrow(regional.ShortDateFormat));
        TempFolder folder;
        const std::wstring path = folder.File(L"dates.ini");
        {
            IniFile ini(path, regional, ThisYear);
            ini.WriteDate(L"UI", L"SpecificDate", value);
            ini.WriteTime(L"UI", L"SpecificTime", value);
        }
        const IniFile ini(path, regional, ThisYear);
        EXPECT_EQ(ini.ReadString(L"UI", L"SpecificDate", L""), DateToText(value, regional));
        EXPECT_EQ(ini.ReadString(L"UI", L"SpecificTime", L""), TimeToText(value, regional));
        EXPECT_EQ(ini.ReadDate(L"UI", L"SpecificDate", 0), Date(2026, 12, 14));
        EXPECT_NEAR(ini.ReadTime(L"UI", L"SpecificTime", 0), Time(15, 15, 7), 1e-9);
    }
    TempFolder folder;
    const std::wstring path = folder.File(L"korean.ini");
    {
        IniFile ini(path, RegionalPresets::KoKr(), ThisYear);
        ini.WriteTime(L"UI", L"WeekTime", Time(9, 5, 0));
    }
    EXPECT_EQ(FileText(path), L"[UI]\r\nWeekTime=\uC624\uC804 9:05:00\r\n");
}

TEST(IniFile, UnreadableDatesAndTimesGiveTheDefault) {
    TempFolder folder;
    const std::wstring path = folder.File(L"bad.ini");
    WriteBytes(path, "[UI]\r\nD1=14.12.2026\r\nD2=2/30/2026\r\nD3=\r\nD4=12/14\r\n"
                     "T1=25:00\r\nT2=13:00 PM\r\nT3=noon\r\nT4=3 pm\r\n");
    const IniFile ini(path, RegionalPresets::EnUs(), ThisYear);
    EXPECT_EQ(ini.ReadDate(L"UI", L"D1", 5.0), 5.0);
    EXPECT_EQ(ini.ReadDate(L"UI", L"D2", 5.0), 5.0);
    EXPECT_EQ(ini.ReadDate(L"UI", L"D3", 5.0), 5.0);
    EXPECT_EQ(ini.ReadDate(L"UI", L"D4", 5.0), Date(ThisYear, 12, 14));
    EXPECT_EQ(ini.ReadTime(L"UI", L"T1", 0.25), 0.25);
    EXPECT_EQ(ini.ReadTime(L"UI", L"T2", 0.25), 0.25);
    EXPECT_EQ(ini.ReadTime(L"UI", L"T3", 0.25), 0.25);
    EXPECT_NEAR(ini.ReadTime(L"UI", L"T4", 0.25), Time(15, 0, 0), 1e-9);
}

TEST(IniFile, GarbageAndBinaryFilesReadAsDefaults) {
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 37 + 11) % 256);
    const std::string files[] = {
        binary,
        "[UI]\r\nAction=\x01\x02\x03\r\nWeekTime=\xff\xfe\r\n",
        "\xff\xfe" + binary,
        "[UI\r\nAction\r\n=5\r\n[UI]]\r\n",
        "[UI]\r\nAction=" + std::string(200000, '9') + "\r\n",
        std::string(300000, '['),
    };
    for (const std::string& bytes : files) {
        TempFolder folder;
        const std::wstring path = folder.File(L"garbage.ini");
        WriteBytes(path, bytes);
        const IniFile ini(path, RegionalPresets::EnUs(), ThisYear);
        EXPECT_EQ(ini.ReadInteger(L"UI", L"Action", 0), 0);
        EXPECT_EQ(ini.ReadTime(L"UI", L"WeekTime", 0.5), 0.5);
        EXPECT_EQ(ini.ReadDate(L"UI", L"SpecificDate", 7.0), 7.0);
        EXPECT_FALSE(ini.ReadBool(L"SETTINGS", L"Restart", false));
    }
}

TEST(IniFile, RefusedWritesThrow) {
    TempFolder folder;
    IniFile missingFolder(folder.File(L"no such folder\\Configuration.ini"),
                          RegionalPresets::EnUs(), ThisYear);
    EXPECT_THROW(missingFolder.WriteInteger(L"UI", L"Action", 0), UserError);

    IniFile ini(folder.File(L"lines.ini"), RegionalPresets::EnUs(), ThisYear);
    EXPECT_THROW(ini.WriteString(L"UI", L"RelativeTime", L"10\r\n[SETTINGS]"), UserError);
    EXPECT_FALSE(fs::exists(folder.File(L"lines.ini")));
}

// ---- The regional formats as Windows reports them ----

using LocaleTable = std::map<LCTYPE, std::wstring>;

RegionalSettings FromTable(const LocaleTable& table) {
    return RegionalSettingsFrom([&table](LCTYPE type) -> std::optional<std::wstring> {
        const auto it = table.find(type);
        if (it == table.end())
            return std::nullopt;
        return it->second;
    });
}

void ExpectSame(const RegionalSettings& a, const RegionalSettings& b) {
    EXPECT_EQ(a.ShortDateFormat, b.ShortDateFormat);
    EXPECT_EQ(a.DateSeparator, b.DateSeparator);
    EXPECT_EQ(a.TimeSeparator, b.TimeSeparator);
    EXPECT_EQ(a.AmDesignator, b.AmDesignator);
    EXPECT_EQ(a.PmDesignator, b.PmDesignator);
    EXPECT_EQ(a.TwelveHourClock, b.TwelveHourClock);
    EXPECT_EQ(a.HourLeadingZero, b.HourLeadingZero);
    EXPECT_EQ(a.DesignatorBeforeTime, b.DesignatorBeforeTime);
    EXPECT_EQ(a.DecimalSeparator, b.DecimalSeparator);
}

TEST(RegionalSettingsReader, TakesTheLocalesPictures) {
    SCOPED_TRACE("en-US");
    ExpectSame(FromTable({{LOCALE_SSHORTDATE, L"M/d/yyyy"},
                          {LOCALE_SDATE, L"/"},
                          {LOCALE_STIMEFORMAT, L"h:mm:ss tt"},
                          {LOCALE_STIME, L":"},
                          {LOCALE_S1159, L"AM"},
                          {LOCALE_S2359, L"PM"},
                          {LOCALE_SDECIMAL, L"."}}),
               RegionalPresets::EnUs());
    SCOPED_TRACE("de-DE");
    ExpectSame(FromTable({{LOCALE_SSHORTDATE, L"dd.MM.yyyy"},
                          {LOCALE_SDATE, L"."},
                          {LOCALE_STIMEFORMAT, L"HH:mm:ss"},
                          {LOCALE_STIME, L":"},
                          {LOCALE_S1159, L""},
                          {LOCALE_S2359, L""},
                          {LOCALE_SDECIMAL, L","}}),
               RegionalPresets::DeDe());
    SCOPED_TRACE("ko-KR");
    ExpectSame(FromTable({{LOCALE_SSHORTDATE, L"yyyy-MM-dd"},
                          {LOCALE_SDATE, L"-"},
                          {LOCALE_STIMEFORMAT, L"tt h:mm:ss"},
                          {LOCALE_STIME, L":"},
                          {LOCALE_S1159, L"\uC624\uC804"},
                          {LOCALE_S2359, L"\uC624\uD6C4"},
                          {LOCALE_SDECIMAL, L"."}}),
               RegionalPresets::KoKr());
}

TEST(RegionalSettingsReader, PicturesWinOverTheSeparateEntries) {
    // A user who edited only the pictures: the old separators would make the written text
    // unreadable.
    const RegionalSettings edited = FromTable({{LOCALE_SSHORTDATE, L"yyyy-MM-dd"},
                                               {LOCALE_SDATE, L"/"},
                                               {LOCALE_STIMEFORMAT, L"HH'h'mm'm'ss"},
                                               {LOCALE_STIME, L":"},
                                               {LOCALE_ITIME, L"0"}});
    EXPECT_EQ(edited.DateSeparator, L"-");
    EXPECT_EQ(edited.TimeSeparator, L"h");
    EXPECT_FALSE(edited.TwelveHourClock);
    EXPECT_TRUE(edited.HourLeadingZero);
    const TDateTime value = Date(2026, 3, 5) + Time(7, 8, 9);
    EXPECT_EQ(TextToDate(DateToText(value, edited), edited, ThisYear), Date(2026, 3, 5));
    EXPECT_NEAR(*TextToTime(TimeToText(value, edited), edited), Time(7, 8, 9), 1e-9);

    // Without an hour in the picture the separate entries say it.
    const RegionalSettings noHour = FromTable({{LOCALE_STIMEFORMAT, L"mm:ss"},
                                               {LOCALE_ITIME, L"1"},
                                               {LOCALE_ITLZERO, L"1"},
                                               {LOCALE_ITIMEMARKPOSN, L"1"}});
    EXPECT_FALSE(noHour.TwelveHourClock);
    EXPECT_TRUE(noHour.HourLeadingZero);
    EXPECT_TRUE(noHour.DesignatorBeforeTime);

    // Nothing readable: the built-in settings.
    ExpectSame(FromTable({}), RegionalSettings{});
}

TEST(RegionalSettingsReader, TheUsersSettingsReadBackWhatTheyWrite) {
    const RegionalSettings user = ReadUserRegionalSettings();
    EXPECT_FALSE(user.ShortDateFormat.empty());
    const TDateTime value = Date(2026, 12, 14) + Time(15, 15, 7);
    EXPECT_EQ(TextToDate(DateToText(value, user), user, ThisYear), Date(2026, 12, 14));
    EXPECT_NEAR(*TextToTime(TimeToText(value, user), user), Time(15, 15, 7), 1e-9);
}

} // namespace

// The settings file: the regional formats as Windows reports them, and the options window
// loading itself from the file and saving itself to it.
#include "FormFixture.h"
#include "IniFile.h"
#include "RegionalSettingsReader.h"
#include "RegionalText.h"
#include "TestFiles.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>

// Readable failures for the recorded hotkey calls.
void PrintTo(const RecordingHotKeys::Call& call, std::ostream* os) {
    *os << (call.registered ? "register(" : "withdraw(") << call.id;
    // Withdrawals carry no keys, so only a registration prints its modifiers and key, in hex;
    // std::dec afterwards puts the stream back to decimal for whatever gtest prints next.
    if (call.registered)
        *os << ", 0x" << std::hex << call.modifiers << ", 0x" << call.key << std::dec;
    *os << ")";
}

namespace {

// ---- The regional formats as Windows reports them ----

using LocaleTable = std::map<LCTYPE, std::wstring>;

// Feeds the reader through the same lookup callback the real one uses, with a map in place of the
// locale: an LCTYPE missing from the table comes back as nullopt, so each test can leave out
// exactly the entries it wants treated as unreadable.
RegionalSettings FromTable(const LocaleTable& table) {
    return RegionalSettingsFrom([&table](LCTYPE type) -> std::optional<std::wstring> {
        const auto it = table.find(type);
        if (it == table.end())
            return std::nullopt;
        return it->second;
    });
}

// Field by field with EXPECT rather than ASSERT, so one comparison reports every one of the nine
// fields that differs, not just the first.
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
    // The traces in this test share one scope, so they pile up: a failure in a later case also
    // lists the earlier names, and the last one listed is the case that failed.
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
    // Empty designators and an HH picture describe a 24-hour clock.
    ExpectSame(FromTable({{LOCALE_SSHORTDATE, L"dd.MM.yyyy"},
                          {LOCALE_SDATE, L"."},
                          {LOCALE_STIMEFORMAT, L"HH:mm:ss"},
                          {LOCALE_STIME, L":"},
                          {LOCALE_S1159, L""},
                          {LOCALE_S2359, L""},
                          {LOCALE_SDECIMAL, L","}}),
               RegionalPresets::DeDe());
    SCOPED_TRACE("ko-KR");
    // The picture puts tt before the hour, which has to come out as DesignatorBeforeTime in the
    // preset.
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
    // The date picture uses '-', so the separator comes from it rather than from the '/' in
    // LOCALE_SDATE.
    EXPECT_EQ(edited.DateSeparator, L"-");
    // The quoted 'h' after HH is a literal in the picture, and it becomes the time separator in
    // place of the ':' entry.
    EXPECT_EQ(edited.TimeSeparator, L"h");
    // HH in the picture makes a 24-hour clock with a leading zero; ITIME=0 would ask for the same
    // 24 hours, so what this pins down is the leading zero, which comes from HH.
    EXPECT_FALSE(edited.TwelveHourClock);
    EXPECT_TRUE(edited.HourLeadingZero);
    // Every field here is a single digit, so the text round-trips only if leading zeros and
    // separators agree with the picture.
    const TDateTime value = Date(2026, 3, 5) + Time(7, 8, 9);
    EXPECT_EQ(TextToDate(DateToText(value, edited), edited, ThisYear), Date(2026, 3, 5));
    // A TDateTime time is a fraction of a day, and 1e-9 of a day is about 86 microseconds, far
    // below the one-second resolution of the text.
    EXPECT_NEAR(*TextToTime(TimeToText(value, edited), edited), Time(7, 8, 9), 1e-9);

    // A '/' stands for itself, and the direction marks beside it are the picture's own: each
    // is written once.
    const RegionalSettings arabic =
        FromTable({{LOCALE_SSHORTDATE, L"d\u200F/M\u200F/yyyy"}, {LOCALE_SDATE, L"\u200F/"}});
    // The direction mark that LOCALE_SDATE puts in front of the '/' is dropped from the separator.
    EXPECT_EQ(arabic.DateSeparator, L"/");
    // Each mark shows up once, where the picture has it, and is not added again next to the
    // separator.
    EXPECT_EQ(DateToText(Date(2024, 3, 14), arabic), L"14\u200F/3\u200F/2024");
    const RegionalSettings spaced = FromTable({{LOCALE_SSHORTDATE, L"yyyy / dd / MM"}});
    // Spaces around the separators are kept as the picture has them, and MM pads March to 03.
    EXPECT_EQ(DateToText(Date(2024, 3, 14), spaced), L"2024 / 14 / 03");

    // Without an hour in the picture the separate entries say it.
    const RegionalSettings noHour = FromTable({{LOCALE_STIMEFORMAT, L"mm:ss"},
                                               {LOCALE_ITIME, L"1"},
                                               {LOCALE_ITLZERO, L"1"},
                                               {LOCALE_ITIMEMARKPOSN, L"1"}});
    // With no hour in the picture, the separate entries decide: ITIME 1 is the 24-hour clock,
    // ITLZERO 1 a leading zero, ITIMEMARKPOSN 1 the designator in front.
    EXPECT_FALSE(noHour.TwelveHourClock);
    EXPECT_TRUE(noHour.HourLeadingZero);
    EXPECT_TRUE(noHour.DesignatorBeforeTime);

    // Nothing readable: the built-in settings.
    ExpectSame(FromTable({}), RegionalSettings{});
}

TEST(RegionalSettingsReader, TheUsersSettingsReadBackWhatTheyWrite) {
    // Reads the real locale of the machine running the test, so it asserts only a non-empty
    // picture and a round trip, nothing tied to one locale.
    const RegionalSettings user = ReadUserRegionalSettings();
    EXPECT_FALSE(user.ShortDateFormat.empty());
    // Day 14 can't be a month, so a day/month mix-up fails the date check, and hour 15 tests the
    // designator under a 12-hour clock.
    const TDateTime value = Date(2026, 12, 14) + Time(15, 15, 7);
    EXPECT_EQ(TextToDate(DateToText(value, user), user, ThisYear), Date(2026, 12, 14));
    EXPECT_NEAR(*TextToTime(TimeToText(value, user), user), Time(15, 15, 7), 1e-9);
}

// ---- The options window and its settings file ----

} // namespace

class SettingsFile : public FormFixture {
protected:
    // Reads the ticks in list order, so index 0 is the first day in the list.
    std::vector<bool> CheckedDays(TformOption& f) {
        std::vector<bool> days;
        for (int i = 0; i < f.lbWeekDays.Count(); ++i)
            days.push_back(f.lbWeekDays.Checked(i));
        return days;
    }
    // Boxes and Fields use the same order, so index i pairs each box with its field; the recorded
    // hotkey ids further down use this order as well.
    std::array<CheckBox*, 5> Boxes(TformOption& f) {
        return {&f.cbShutdown, &f.cbRestart, &f.cbStandby, &f.cbHibernate, &f.cbLogoff};
    }
    std::array<HotKeyField*, 5> Fields(TformOption& f) {
        return {&f.hkShutdown, &f.hkRestart, &f.hkStandby, &f.hkHibernate, &f.hkLogoff};
    }
    // Sets every control away from its default, so a load has to set each one.
    void Disturb(TformOption& f) {
        // Index 1 and the other values below all differ from the defaults that ExpectDefaults
        // checks.
        f.cboJob.SetItemIndex(1);
        SetAppliedAction(f, 1);
        f.rbDate.SetChecked(true);
        f.cboMinute.SetText(L"77");
        f.cboFrom.SetItemIndex(2);
        f.dtWeekTime.SetTime(Time(1, 2, 3));
        for (int i = 0; i < f.lbWeekDays.Count(); ++i)
            f.lbWeekDays.SetChecked(i, true);
        f.lbWeekDaysysExit();
        f.cboDate.SetDate(Date(2030, 1, 1));
        f.dtDateTime.SetTime(Time(4, 5, 6));
        f.cbGraceful.SetChecked(true);
        // The pending restart is state in the model rather than a control, so a load must reset it
        // too.
        f.Model().FRestartPending = true;
        for (std::size_t i = 0; i < 5; ++i) {
            Boxes(f)[i]->SetChecked(true);
            // 0xE041 + i gives five different non-zero values, so a load that skips one field
            // leaves a value that can't be mistaken for the default 0.
            Fields(f)[i]->SetValue(static_cast<std::uint16_t>(0xE041 + i));
        }
        // Only the loading is under test: the ticks above count as no edit.
        f.FShortcutsChanged = false;
    }
    // Every default of a first start.
    void ExpectDefaults(TformOption& f) {
        EXPECT_EQ(f.cboJob.ItemIndex(), 0);
        EXPECT_EQ(AppliedPlace(f), 0);
        EXPECT_TRUE(f.rbRelative.Checked());
        EXPECT_FALSE(f.rbWeek.Checked());
        EXPECT_FALSE(f.rbDate.Checked());
        EXPECT_TRUE(f.cboMinute.Enabled());
        EXPECT_FALSE(f.dtWeekTime.Enabled());
        EXPECT_FALSE(f.cboDate.Enabled());
        EXPECT_EQ(f.cboMinute.Text(), L"10");
        EXPECT_EQ(f.cboFrom.ItemIndex(), 0);
        // The default times come from the fixture's clock, compared by time of day only.
        EXPECT_NEAR(TimeOf(f.dtWeekTime.Value()), TimeOf(clock->now), 1e-9);
        EXPECT_EQ(CheckedDays(f), std::vector<bool>(7, false));
        EXPECT_EQ(f.edtDays.Text(), L"");
        EXPECT_EQ(DateOf(f.cboDate.Value()), DateOf(clock->now));
        EXPECT_NEAR(TimeOf(f.dtDateTime.Value()), TimeOf(clock->now), 1e-9);
        EXPECT_FALSE(f.cbGraceful.Checked()) << "exit requests forced";
        EXPECT_FALSE(f.Model().FRestartPending);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_FALSE(Boxes(f)[i]->Checked()) << i;
            // With its box off a field has to read 0 and be disabled.
            EXPECT_EQ(Fields(f)[i]->Value(), 0) << i;
            EXPECT_FALSE(Fields(f)[i]->Enabled()) << i;
        }
        // A load must not count as a user's edit of the shortcuts.
        EXPECT_FALSE(f.FShortcutsChanged);
    }
};

// Start-up leaves the disk alone: a missing folder reads as every default, without a box, and
// the first Apply makes the folder with its parents.
TEST_F(SettingsFile, TheFileLivesInTheLocalAppDataFolderWhichTheFirstApplyCreates) {
    // Counts how often the folder is looked up, for the build-once check at the end.
    int lookups = 0;
    FormServices s = Services();
    const fs::path nested = appData / L"a" / L"b";
    s.LocalAppDataFolder = [&] {
        ++lookups;
        // Leading blanks and a trailing backslash with CR LF wrapped around the path; the expected
        // name below has none of them, so the model trims them off before it appends its own
        // subfolder and file name.
        return std::optional<std::wstring>(L" \t" + nested.wstring() + L"\\\r\n");
    };
    auto& f = Create(std::move(s));
    EXPECT_EQ(f.Model().GetConfigFileName(),
              (nested / L"Zelvora" / L"Configuration.ini").wstring());
    EXPECT_EQ(f.Model().FConfigFileName, f.Model().GetConfigFileName());
    // Loading touches nothing on disk, not even the missing nested folders.
    EXPECT_FALSE(fs::exists(nested / L"Zelvora" / L"Configuration.ini")) << "loading makes no file";
    ExpectDefaults(f);
    EXPECT_TRUE(errors->shown.empty());
    // The first Apply creates both missing parents and the program's folder in one go.
    f.btnOKClick();
    EXPECT_TRUE(errors->shown.empty());
    EXPECT_TRUE(fs::is_regular_file(nested / L"Zelvora" / L"Configuration.ini"));
    // The name is built once at creation; the Apply uses the stored name without a second lookup.
    EXPECT_EQ(lookups, 1) << "built once, then kept";
}

TEST_F(SettingsFile, AFailedLookupFallsBackToTheUsersTemporaryFolder) {
    wchar_t temp[MAX_PATH + 1] = {};
    // The buffer holds MAX_PATH + 1 characters, as GetTempPathW allows, and a return of 0 means it
    // failed.
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    const fs::path folder = fs::path(temp) / L"Zelvora";
    // Removes the folder first, so the later is_directory check proves Apply made it.
    fs::remove_all(folder);
    FormServices s = Services();
    // An empty optional is a failed lookup, which moves the file into the temporary folder.
    s.LocalAppDataFolder = [] { return std::optional<std::wstring>(); };
    auto& f = Create(std::move(s));
    EXPECT_EQ(fs::path(f.Model().GetConfigFileName()), folder / L"Configuration.ini");
    f.cboMinute.SetText(L"45");
    f.btnOKClick();
    EXPECT_TRUE(errors->shown.empty());
    EXPECT_TRUE(fs::is_directory(folder));
    // Only the minutes were changed, and they show up as RelativeTime in the file in the fallback
    // place.
    EXPECT_NE(FileText(f.Model().GetConfigFileName()).find(L"RelativeTime=45\r\n"),
              std::wstring::npos);
    form.reset();
    fs::remove_all(folder);
}

TEST_F(SettingsFile, NoFileOrAnUnreadableOneGivesEveryDefault) {
    auto& f = Create();
    ExpectDefaults(f);
    EXPECT_TRUE(errors->shown.empty());
    // A first start with no file still withdraws each of the five ids and registers none.
    EXPECT_EQ(hotKeys->calls.size(), 5u) << "five withdrawals and nothing registered";

    // 3000 bytes that don't form an ini text.
    std::string binary;
    for (int i = 0; i < 3000; ++i)
        binary += static_cast<char>((i * 131 + 7) % 256);
    const std::string huge(3000, '1');
    // Four unreadable cases: raw bytes, the same bytes behind a UTF-16 little-endian byte order
    // mark, every key holding a 3000-digit number too long for any integer, and values of the
    // wrong kind in every section.
    const std::string files[] = {
        binary,
        "\xff\xfe" + binary,
        "[UI]\r\nAction=" + huge + "\r\nScheduleType=" + huge + "\r\nRelativeAction=" + huge +
            "\r\nWeekTime=" + huge + "\r\nSpecificDate=" + huge + "\r\nSpecificTime=" + huge +
            "\r\n[SETTINGS]\r\nRestart=" + huge + "\r\n[SHORTCUT KEYS]\r\nShutdown=" + huge +
            "\r\nLogOff=" + huge + "\r\n",
        "[UI]\r\nAction=\x01\r\nScheduleType=zero\r\nWeekTime=\xff\xfe\xfd\r\nSpecificDate=//\r\n"
        "SpecificTime=25:61\r\n[SETTINGS]\r\nRestart=yes\r\n[SHORTCUT KEYS]\r\nStatus=\x02\r\n"
        "Shutdown=U\r\n",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(testing::PrintToString(file.substr(0, 40)));
        WriteSettings(file);
        // Disturbing before each load means every default checked next must come from that load
        // and not from the last case.
        Disturb(f);
        f.LoadSettings();
        ExpectDefaults(f);
    }
}

// A user with month/day/year dates and a 12-hour clock schedules Restart every Monday and
// Friday at a quarter past three in the afternoon and gives only Log off a shortcut.
TEST_F(SettingsFile, ApplyWritesTheWholeFileInItsOrder) {
    auto& f = Create();
    // Index 1 of the list is Restart, the action this test's scenario schedules.
    f.cboJob.SetItemIndex(1);
    f.rbWeek.SetChecked(true);
    f.dtWeekTime.SetTime(*TryEncodeTime(15, 15, 0, 0));
    f.lbWeekDays.SetChecked(0, true);
    f.lbWeekDays.SetChecked(4, true);
    f.cboDate.SetDate(Date(2026, 12, 14));
    f.dtDateTime.SetTime(*TryEncodeTime(9, 0, 0, 0));
    f.cbLogoff.SetChecked(true);
    // With cbLogoff ticked this value is written; the four unticked fields write 0.
    f.hkLogoff.SetValue(57420);
    f.cbGraceful.SetChecked(true);
    f.btnOKClick();
    EXPECT_TRUE(errors->shown.empty());
    // The exact bytes, order included: the dates and times come out in the fixture's month-first
    // 12-hour form, with ISO copies after them; the ticks at 0 and 4 become WeekDays=1000100, and
    // only Log off's box gives Status=00001.
    EXPECT_EQ(Narrow(FileText(SettingsPath())), "[UI]\r\n"
                                                "Action=1\r\n"
                                                "ScheduleType=1\r\n"
                                                "RelativeTime=10\r\n"
                                                "RelativeAction=0\r\n"
                                                "WeekTime=3:15:00 PM\r\n"
                                                "WeekDays=1000100\r\n"
                                                "SpecificDate=12/14/2026\r\n"
                                                "SpecificTime=9:00:00 AM\r\n"
                                                "WeekTimeISO=15:15:00\r\n"
                                                "SpecificDateISO=2026-12-14\r\n"
                                                "SpecificTimeISO=09:00:00\r\n"
                                                "CpuPercentBelow=10\r\n"
                                                "NetKBpsBelow=100\r\n"
                                                "ProgramPath=\r\n"
                                                "Graceful=1\r\n"
                                                "RunFirst=\r\n"
                                                "RunFirstMinutes=5\r\n"
                                                "RunFirstMustSucceed=0\r\n"
                                                "[SETTINGS]\r\n"
                                                "Restart=1\r\n"
                                                "[SHORTCUT KEYS]\r\n"
                                                "Status=00001\r\n"
                                                "Shutdown=0\r\n"
                                                "Restart=0\r\n"
                                                "Standby=0\r\n"
                                                "Hibernate=0\r\n"
                                                "LogOff=57420\r\n");

    // The next start reads it all back.
    auto& next = Create();
    // A fresh window reads the file that was just written.
    EXPECT_EQ(next.cboJob.ItemIndex(), 1);
    EXPECT_EQ(AppliedPlace(next), 1);
    EXPECT_TRUE(next.rbWeek.Checked());
    EXPECT_TRUE(next.dtWeekTime.Enabled());
    EXPECT_FALSE(next.cboMinute.Enabled());
    EXPECT_NEAR(TimeOf(next.dtWeekTime.Value()), *TryEncodeTime(15, 15, 0, 0), 1e-9);
    // The flag string read back ticks Monday and Friday.
    EXPECT_EQ(CheckedDays(next), (std::vector<bool>{1, 0, 0, 0, 1, 0, 0}));
    // The summary ends each day with "; ", so there is a trailing separator.
    EXPECT_EQ(next.edtDays.Text(), L"Monday; Friday; ");
    EXPECT_EQ(DateOf(next.cboDate.Value()), Date(2026, 12, 14));
    EXPECT_NEAR(TimeOf(next.dtDateTime.Value()), *TryEncodeTime(9, 0, 0, 0), 1e-9);
    // Restart=1 under [SETTINGS] reads back as a pending restart.
    EXPECT_TRUE(next.Model().FRestartPending);
    EXPECT_TRUE(next.cbGraceful.Checked());
    EXPECT_TRUE(next.cbLogoff.Checked());
    // A ticked box enables its field, and the stored keys come back with it.
    EXPECT_TRUE(next.hkLogoff.Enabled());
    EXPECT_EQ(next.hkLogoff.Value(), 57420);
    EXPECT_FALSE(next.cbShutdown.Checked());
    EXPECT_FALSE(next.hkShutdown.Enabled());
    // Loading keys from the file is no edit, so Apply afterwards has nothing of the user's to
    // count.
    EXPECT_FALSE(next.FShortcutsChanged);
}

TEST_F(SettingsFile, FlagStringsReachTheListAndTheBoxes) {
    auto& f = Create();
    const struct {
        const char* days;
        std::vector<bool> checked;
        const wchar_t* summary;
    } dayRows[] = {
        {"1010101", {1, 0, 1, 0, 1, 0, 1}, L"Monday; Wensday; Friday; Sunday; "},
        {"11", {1, 1, 0, 0, 0, 0, 0}, L"Monday; Tuesday; "},
        {"", {0, 0, 0, 0, 0, 0, 0}, L""},
        {"1111111x", {1, 1, 1, 1, 1, 1, 1}, L"Every day"},
        {"0111111",
         {0, 1, 1, 1, 1, 1, 1},
         L"Tuesday; Wensday; Thursday; Friday; Saturday; Sunday; "},
    };
    for (const auto& row : dayRows) {
        SCOPED_TRACE(row.days);
        WriteSettings(std::string("[UI]\r\nWeekDays=") + row.days + "\r\n");
        Disturb(f);
        f.LoadSettings();
        EXPECT_EQ(CheckedDays(f), row.checked);
        EXPECT_EQ(f.edtDays.Text(), row.summary);
        // The list stays hidden after a load, and only the summary shows the days.
        EXPECT_FALSE(f.lbWeekDays.Visible());
    }

    // At start, so the registration that follows the loading shows too.
    WriteSettings("[SHORTCUT KEYS]\r\nStatus=1x1\r\nShutdown=57429\r\nRestart=57426\r\n"
                  "Standby=57427\r\n");
    // Cleared so the calls compared below come only from this window's start.
    hotKeys->calls.clear();
    auto& g = Create();
    // Status "1x1": '1' at 0 and 2, 'x' at 1 is not '1', and 3 and 4 lie past the end, so only
    // Shutdown and Standby are on.
    const std::array<bool, 5> on = {true, false, true, false, false};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Boxes(g)[i]->Checked(), on[i]) << i;
        EXPECT_EQ(Fields(g)[i]->Enabled(), on[i]) << i;
    }
    EXPECT_EQ(g.hkRestart.Value(), 57426) << "a field keeps its keys while disabled";
    using Call = RecordingHotKeys::Call;
    // Ids follow Boxes order: each is withdrawn, and only 0 and 2, whose boxes are on, are
    // registered again; Restart's stored keys stay unregistered because its box is off.
    EXPECT_EQ(hotKeys->calls, (std::vector<Call>{{false, 0, 0, 0},
                                                 {true, 0, 7, 0x55},
                                                 {false, 1, 0, 0},
                                                 {false, 2, 0, 0},
                                                 {true, 2, 7, 0x53},
                                                 {false, 3, 0, 0},
                                                 {false, 4, 0, 0}}));
    EXPECT_FALSE(g.FShortcutsChanged);
}

TEST_F(SettingsFile, IntegersReachTheControls) {
    auto& f = Create();
    const struct {
        const char* action;
        int index;
    } actionRows[] = {
        {"0x2", 2}, {"$2", 2}, {"3", 3}, {"abc", 0}, {"4", 0}, {"-1", 0}, {"99999999999", 0},
    };
    for (const auto& row : actionRows) {
        SCOPED_TRACE(row.action);
        WriteSettings(std::string("[UI]\r\nAction=") + row.action + "\r\n");
        Disturb(f);
        f.LoadSettings();
        EXPECT_EQ(f.cboJob.ItemIndex(), row.index);
        EXPECT_EQ(AppliedPlace(f), row.index);
    }

    const struct {
        const char* text;
        bool restart;
    } restartRows[] = {{"2", true}, {"1", true}, {"-5", true}, {"0", false}, {"true", false}};
    for (const auto& row : restartRows) {
        SCOPED_TRACE(row.text);
        WriteSettings(std::string("[SETTINGS]\r\nRestart=") + row.text + "\r\n");
        // Preset to the opposite of the expected value, so each row shows the load set it.
        f.Model().FRestartPending = !row.restart;
        f.LoadSettings();
        EXPECT_EQ(f.Model().FRestartPending, row.restart);
    }

    // Shortcut values use their low 16 bits, and a field drops bits 8 to 12.
    WriteSettings("[SHORTCUT KEYS]\r\nShutdown=65535\r\nRestart=131157\r\nStandby=0xE053\r\n"
                  "Hibernate=-8107\r\n");
    f.LoadSettings();
    // 65535 is 0xFFFF; clearing bits 8 to 12 (0x1F00) leaves 0xE0FF.
    EXPECT_EQ(f.hkShutdown.Value(), 0xE0FF);
    // 131157 is 0x20055, whose low 16 bits are 0x0055.
    EXPECT_EQ(f.hkRestart.Value(), 0x0055);
    // 0xE053 has none of bits 8 to 12 set, so it comes through unchanged.
    EXPECT_EQ(f.hkStandby.Value(), 0xE053);
    // -8107 in 16 bits is 65536 - 8107 = 57429, or 0xE055.
    EXPECT_EQ(f.hkHibernate.Value(), 0xE055);

    // Without standby the list has three items: 2 is Hibernate, and 3 lies outside, which
    // chooses the first action rather than none that every later hint would fail on.
    power->suspendAllowed = false;
    WriteSettings("[UI]\r\nAction=2\r\n");
    // A new window, created after standby was turned off.
    auto& g = Create();
    EXPECT_EQ(AppliedPlace(g), 2);
    EXPECT_EQ(g.cboJob.ItemCaption(AppliedPlace(g)), L"Hibernate");
    WriteSettings("[UI]\r\nAction=3\r\n");
    g.LoadSettings();
    // 3 lies outside the three items, so index 0 is chosen.
    EXPECT_EQ(g.cboJob.ItemIndex(), 0);
    EXPECT_EQ(g.cboJob.ItemCaption(AppliedPlace(g)), L"Turn Off");
}

// The waiting starts come back with their conditions, and a file whose start waits shows the
// row; a file without the keys, or with values no condition takes, gives the defaults.
TEST_F(SettingsFile, WaitingStartsComeBackWithTheirConditions) {
    auto& f = Create();
    // The condition row is brought up to date by hand after choosing the start, as a user's choice
    // would do.
    f.cboFrom.SetItemIndex(rsProgramCloses);
    f.UpdateConditionRow();
    f.cboMinute.SetText(L"0");
    f.edtCpuBelow.SetText(L"25");
    f.edtNetBelow.SetText(L"500");
    f.ChooseProgram(L"C:\\Tools\\render.exe");
    // Saves directly, without Apply.
    f.SaveSettings();
    const std::string text = Narrow(FileText(SettingsPath()));
    // rsProgramCloses is written as RelativeAction=5, and a minute count of 0 is stored as it
    // stands.
    for (const char* line : {"RelativeTime=0\r\n", "RelativeAction=5\r\n", "CpuPercentBelow=25\r\n",
                             "NetKBpsBelow=500\r\n", "ProgramPath=C:\\Tools\\render.exe\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    auto& next = Create();
    EXPECT_EQ(next.cboFrom.ItemIndex(), rsProgramCloses);
    EXPECT_EQ(next.cboMinute.Text(), L"0");
    EXPECT_EQ(next.edtCpuBelow.Text(), L"25");
    EXPECT_EQ(next.edtNetBelow.Text(), L"500");
    EXPECT_EQ(next.ChosenProgramPath(), L"C:\\Tools\\render.exe");
    // A start that waits for a program loads with the program row showing.
    EXPECT_TRUE(GetWindowLongW(next.cboProgram.Handle(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(next.lblMinutes.Text(), L"minutes past");

    const struct {
        const char* values;
        const wchar_t* cpu;
        const wchar_t* net;
    } rows[] = {
        {"", L"10", L"100"},
        {"CpuPercentBelow=0\r\nNetKBpsBelow=abc\r\n", L"10", L"100"},
        {"CpuPercentBelow=101\r\nNetKBpsBelow=10000001\r\n", L"10", L"100"},
        {"CpuPercentBelow=$20\r\nNetKBpsBelow=-5\r\n", L"32", L"100"},
        {"CpuPercentBelow=100\r\nNetKBpsBelow=10000000\r\n", L"100", L"10000000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.values);
        // RelativeAction=4 shows the CPU and network row and hides the program row, with no
        // program path stored.
        WriteSettings(std::string("[UI]\r\nRelativeAction=4\r\n") + row.values);
        next.LoadSettings();
        EXPECT_EQ(next.edtCpuBelow.Text(), row.cpu);
        EXPECT_EQ(next.edtNetBelow.Text(), row.net);
        EXPECT_EQ(next.ChosenProgramPath(), L"") << "no program stored";
        EXPECT_TRUE(GetWindowLongW(next.edtCpuBelow.Handle(), GWL_STYLE) & WS_VISIBLE);
        EXPECT_FALSE(GetWindowLongW(next.cboProgram.Handle(), GWL_STYLE) & WS_VISIBLE);
    }
}

TEST_F(SettingsFile, OddValuesAreShownAndWrittenBackAsTheyStand) {
    // ScheduleType 5 matches no radio button, RelativeTime isn't a number, and 2/29/2028 is a real
    // leap day.
    WriteSettings("[UI]\r\nScheduleType=5\r\nRelativeTime=abc\r\nRelativeAction=2\r\n"
                  "WeekTime=3:15:07 PM\r\nSpecificTime=23:59:58\r\nSpecificDate=2/29/2028\r\n");
    auto& f = Create();
    EXPECT_FALSE(f.rbRelative.Checked());
    EXPECT_FALSE(f.rbWeek.Checked());
    EXPECT_FALSE(f.rbDate.Checked());
    // With no radio button checked, the relative controls stay enabled and the others disabled.
    EXPECT_TRUE(f.cboMinute.Enabled());
    EXPECT_TRUE(f.cboFrom.Enabled());
    EXPECT_FALSE(f.dtWeekTime.Enabled());
    EXPECT_FALSE(f.cboDate.Enabled());
    // Non-numeric minutes are shown as they are rather than replaced by the default.
    EXPECT_EQ(f.cboMinute.Text(), L"abc");
    EXPECT_EQ(f.cboFrom.ItemIndex(), 2);
    EXPECT_EQ(DateOf(f.cboDate.Value()), Date(2028, 2, 29));

    f.SaveSettings();
    const std::string text = Narrow(FileText(SettingsPath()));
    // With no radio button checked the save writes ScheduleType=2; a 24-hour time read in comes
    // back in the fixture's 12-hour form, and the other odd values are written back unchanged.
    for (const char* line :
         {"ScheduleType=2\r\n", "RelativeTime=abc\r\n", "RelativeAction=2\r\n",
          "WeekTime=3:15:07 PM\r\n", "SpecificTime=11:59:58 PM\r\n", "SpecificDate=2/29/2028\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

// Values written under other regional settings, read under month-first ones: a numeric
// day-first date reads swapped; a year-first date and a Korean time give the defaults.
TEST_F(SettingsFile, DatesReadUnderOtherRegionalSettings) {
    WriteSettings("[UI]\r\nSpecificDate=05/03/2026\r\n");
    auto& f = Create();
    // Read month-first, 05/03 is May 3 even if it was written day-first.
    EXPECT_EQ(DateOf(f.cboDate.Value()), Date(2026, 5, 3));

    fs::remove(SettingsPath());
    {
        // Writes a year-first date and a time with Korean designators; the block ends before the
        // load so this writer has let go of the file first.
        IniFile korean(SettingsPath(), RegionalPresets::KoKr(), ThisYear);
        korean.WriteDate(L"UI", L"SpecificDate", Date(2026, 12, 14));
        korean.WriteTime(L"UI", L"SpecificTime", Time(15, 15, 0));
        korean.Commit();
    }
    f.LoadSettings();
    // Neither value can be read month-first, so both take the clock's defaults.
    EXPECT_EQ(DateOf(f.cboDate.Value()), DateOf(clock->now));
    EXPECT_NEAR(TimeOf(f.dtDateTime.Value()), TimeOf(clock->now), 1e-9);
}

TEST_F(SettingsFile, EachOperationReplacesItsFailureWithItsOwnMessage) {
    auto& f = Create();
    // A file where the folder would be made.
    WriteBytes((appData / L"taken").wstring(), "not a folder");
    f.Model().FConfigFileName = (appData / L"taken" / L"Configuration.ini").wstring();
    // Returns the UserError's message, or "no error" if the call went through.
    const auto message = [](const std::function<void()>& operation) {
        try {
            operation();
        } catch (const UserError& e) {
            return e.Message();
        }
        return std::wstring(L"no error");
    };
    EXPECT_EQ(message([&] { f.SaveSettings(); }), L"There is a problem in saving user interface");

    FormServices s = Services();
    auto broken = std::make_shared<bool>(false);
    // The failure is switched on through a shared flag, so the window can first be created with a
    // working clock and broken afterwards.
    class BreakableClock : public IClock {
    public:
        explicit BreakableClock(std::shared_ptr<bool> broken) : broken_(std::move(broken)) {}
        TDateTime Now() const override {
            if (*broken_)
                throw std::runtime_error("clock broke");
            // A fixed value for every reading until the flag is set.
            return 45365.5;
        }

    private:
        std::shared_ptr<bool> broken_;
    };
    s.Clock = std::make_shared<BreakableClock>(broken);
    auto& g = Create(std::move(s));
    *broken = true;
    // The clock's runtime_error during a load comes out as the loading's own UserError message.
    EXPECT_EQ(message([&] { g.LoadSettings(); }),
              L"There is a problem in loading user interface data");
}

// A backup or sync tool holding the file open at start: waited for, then reported instead of
// read as defaults that the next Apply would store.
TEST_F(SettingsFile, AFileHeldOpenByAnotherProgramIsWaitedForThenReported) {
    WriteSettings("[UI]\r\nAction=2\r\nScheduleType=1\r\nRelativeTime=45\r\n");
    const auto hold = [&] {
        // Share mode 0 opens the file exclusively, so the form's own open fails while this handle
        // is held.
        return CreateFileW(SettingsPath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };

    // Let go during the wait: the settings load.
    HANDLE held = hold();
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    FormServices s = Services();
    // Records each wait and lets the file go at the third, so the fourth attempt succeeds.
    s.Sleep = [&](unsigned ms) {
        sleeps.push_back(ms);
        if (sleeps.size() == 3)
            CloseHandle(std::exchange(held, INVALID_HANDLE_VALUE));
    };
    auto& f = Create(std::move(s));
    EXPECT_TRUE(errors->shown.empty());
    // Three waits of 100 ms before the read succeeded.
    EXPECT_EQ(sleeps, std::vector<unsigned>(3, 100));
    // Action, schedule type and minutes all come from the file once the wait is over.
    EXPECT_EQ(f.cboJob.ItemIndex(), 2);
    EXPECT_TRUE(f.rbWeek.Checked());
    EXPECT_EQ(f.cboMinute.Text(), L"45");

    // Held throughout: about two seconds of waiting, then the loading's own message.
    sleeps.clear();
    held = hold();
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // Default services here: the waits are still recorded in sleeps, but nothing releases the
    // file.
    auto& g = Create();
    CloseHandle(held);
    EXPECT_EQ(errors->Texts(),
              (std::vector<std::wstring>{L"There is a problem in loading user interface data."}));
    // Twenty waits of 100 ms is the two seconds of retrying before the report.
    EXPECT_EQ(sleeps, std::vector<unsigned>(20, 100));
    // The minutes stay at the default 10 while the file holds 45, so no partial read took place.
    EXPECT_EQ(g.cboMinute.Text(), L"10") << "nothing was read";
}

// A tool that takes the file for itself halfway through a load would leave the values after
// that point at their defaults: the load keeps the file open, so the tool cannot.
TEST_F(SettingsFile, NoProgramCanTakeTheFileHalfwayThroughALoad) {
    class HookedClock : public SettableClock {
    public:
        std::function<void()> onNow;
        // Runs the hook before returning the time, so a test can act at a set point in a load.
        TDateTime Now() const override {
            if (onNow)
                onNow();
            return SettableClock::Now();
        }
    };
    auto hooked = std::make_shared<HookedClock>();
    FormServices s = Services();
    s.Clock = hooked;
    auto& f = Create(std::move(s));
    WriteSettings("[UI]\r\nScheduleType=1\r\nWeekTime=3:15:00 PM\r\nWeekDays=1010101\r\n"
                  "SpecificDate=12/14/2026\r\n");
    HANDLE grabbed = INVALID_HANDLE_VALUE;
    // The load reads the clock for the year, then halfway for the week time's default.
    int readings = 0;
    hooked->onNow = [&] {
        // The second reading is the halfway point named above, and there it tries an exclusive
        // open.
        if (++readings == 2)
            grabbed = CreateFileW(SettingsPath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    f.LoadSettings();
    hooked->onNow = nullptr;
    // The load's handle is still open, so the exclusive open has to fail.
    EXPECT_EQ(grabbed, INVALID_HANDLE_VALUE) << "taken during the load";
    if (grabbed != INVALID_HANDLE_VALUE)
        CloseHandle(grabbed);
    // Values stored after the halfway point still load: Monday and Sunday from 1010101, and the
    // date.
    EXPECT_TRUE(f.lbWeekDays.Checked(0));
    EXPECT_TRUE(f.lbWeekDays.Checked(6));
    EXPECT_EQ(DateOf(f.cboDate.Value()), Date(2026, 12, 14));
}

// Apply into a folder that cannot be made: the schedule is saved first and fails, which
// ends Apply before the shortcuts.
TEST_F(SettingsFile, AnUnwritableFolderFailsTheSaveAtApply) {
    fs::remove_all(appData / L"Zelvora");
    // A file in place of the program's folder makes creating the folder fail.
    WriteBytes((appData / L"Zelvora").wstring(), "a file where the folder should be");
    auto& f = Create();
    ExpectDefaults(f);
    // Start-up never creates anything, so the blocked folder goes unnoticed until Apply.
    EXPECT_TRUE(errors->shown.empty()) << "loading reports nothing";
    // A real click message, so the handler runs as it would for the user.
    SendMessageW(f.Button1.Handle(), BM_CLICK, 0, 0);
    // Only the save message is shown: the failed save ends Apply before the shortcuts are handled.
    EXPECT_EQ(errors->Texts(),
              (std::vector<std::wstring>{L"There is a problem in saving user interface."}));
    EXPECT_FALSE(IsWindowVisible(f.Handle()));
}

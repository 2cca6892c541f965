// The settings file object: values and their defaults, the regional formats it writes in, and
// the save as a transaction that keeps the file's identity.
#include "IniFile.h"
#include "RegionalText.h"
#include "TestFiles.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Integers are read as decimal, or as hex after 0x, 0X or $, once padding and quotes are trimmed.
// A word, trailing junk as in 1x1, a fraction, a value past the 32-bit range, an empty value or a
// missing key each give the default, -7 here.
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
    // Section and key names match without regard to case, and an unknown section gives the
    // default.
    EXPECT_EQ(ini.ReadInteger(L"s", L"dec", -7), 57429) << "names match in any case";
    EXPECT_EQ(ini.ReadInteger(L"Other", L"Dec", -7), -7);

    // Booleans follow the integer rule: any nonzero number, -1 included, is true and 0 is false.
    // The word true is not a number, so it yields whichever default is passed, false on one call
    // and true on the next.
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
    // A key present with nothing after the equals sign gives an empty string, and the default
    // comes only for a missing key.
    EXPECT_EQ(ini.ReadString(L"UI", L"WeekDays", L"0000000"), L"");
    // Outer padding is trimmed while the inner space is kept.
    EXPECT_EQ(ini.ReadString(L"UI", L"Padded", L""), L"1 0");
    EXPECT_EQ(ini.ReadString(L"UI", L"Missing", L"10"), L"10");

    // A file that does not exist reads as defaults for strings and integers alike.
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
    // `exact` is MaxValueLength characters long, the most one read hands back, and still reads as
    // 7 after its leading zeros.
    const std::string exact = std::string(IniFile::MaxValueLength - 1, '0') + "7";
    // `longer` is 3001 characters, and its first MaxValueLength characters are all zeros, which
    // would read as 0, so the default -1 is expected instead.
    const std::string longer = std::string(3000, '0') + "7";
    const std::string longText(5000, 'x');
    WriteBytes(path, "[S]\r\nExact=" + exact + "\r\nLonger=" + longer + "\r\nText=" + longText +
                         "\r\nLongDate=" + std::string(2100, ' ') + "1/2/2026" +
                         std::string(2100, '9') + "\r\n");
    const IniFile ini(path, RegionalPresets::EnUs(), ThisYear);
    EXPECT_EQ(ini.ReadInteger(L"S", L"Exact", -1), 7);
    EXPECT_EQ(ini.ReadInteger(L"S", L"Longer", -1), -1);
    // Plain text is cut to MaxValueLength characters rather than refused.
    EXPECT_EQ(ini.ReadString(L"S", L"Text", L""), std::wstring(IniFile::MaxValueLength, L'x'));
    // The date begins only after 2100 spaces and is followed by 2100 nines, so no date is read and
    // the default 5.0 comes back.
    EXPECT_EQ(ini.ReadDate(L"S", L"LongDate", 5.0), 5.0);
}

TEST(IniFile, WritesInPlaceAndAddsNewKeysAtTheEndOfTheirSection) {
    TempFolder folder;
    const std::wstring path = folder.File(L"order.ini");
    {
        IniFile ini(path, RegionalPresets::EnUs(), ThisYear);
        // The first save creates the file with [UI] before [SETTINGS], in the order the writes
        // came.
        ini.WriteInteger(L"UI", L"Action", 1);
        ini.WriteString(L"UI", L"RelativeTime", L"10");
        ini.WriteBool(L"SETTINGS", L"Restart", true);
        ini.Commit();
    }
    {
        IniFile ini(path, RegionalPresets::EnUs(), ThisYear);
        // The second save changes Action where it stands, appends Extra after RelativeTime rather
        // than at the end of the file, and writes false as 0.
        ini.WriteInteger(L"UI", L"Action", 57429);
        ini.WriteInteger(L"UI", L"Extra", -1);
        ini.WriteBool(L"SETTINGS", L"Restart", false);
        ini.Commit();
    }
    EXPECT_EQ(Narrow(FileText(path)), "[UI]\r\nAction=57429\r\nRelativeTime=10\r\nExtra=-1\r\n"
                                      "[SETTINGS]\r\nRestart=0\r\n");
}

TEST(IniFile, DatesAndTimesReadBackUnderTheirSettingsAndRegionalLettersSurvive) {
    // Each regional preset writes and reads in its own formats. The stored text must equal what
    // DateToText and TimeToText give, and both values must read back to the same date and time.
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
            ini.Commit();
        }
        const IniFile ini(path, regional, ThisYear);
        EXPECT_EQ(ini.ReadString(L"UI", L"SpecificDate", L""), DateToText(value, regional));
        EXPECT_EQ(ini.ReadString(L"UI", L"SpecificTime", L""), TimeToText(value, regional));
        EXPECT_EQ(ini.ReadDate(L"UI", L"SpecificDate", 0), Date(2026, 12, 14));
        // Time comes back as a day fraction, so a small tolerance is allowed rather than exact
        // equality.
        EXPECT_NEAR(ini.ReadTime(L"UI", L"SpecificTime", 0), Time(15, 15, 7), 1e-9);
    }
    TempFolder folder;
    const std::wstring path = folder.File(L"korean.ini");
    {
        IniFile ini(path, RegionalPresets::KoKr(), ThisYear);
        ini.WriteTime(L"UI", L"WeekTime", Time(9, 5, 0));
        ini.Commit();
    }
    // The file holds the Korean time text with its non-ASCII letters intact, not in a narrowed or
    // escaped form.
    EXPECT_EQ(FileText(path), L"[UI]\r\nWeekTime=\uC624\uC804 9:05:00\r\n");
}

TEST(IniFile, UnreadableDatesAndTimesGiveTheDefault) {
    TempFolder folder;
    const std::wstring path = folder.File(L"bad.ini");
    // D1 uses day.month order, D2 names a day February lacks, D3 is empty and D4 leaves out the
    // year. T1 has hour 25, T2 pairs a 24-hour value with PM, T3 is a word and T4 is a bare hour
    // with pm.
    WriteBytes(path, "[UI]\r\nD1=14.12.2026\r\nD2=2/30/2026\r\nD3=\r\nD4=12/14\r\n"
                     "T1=25:00\r\nT2=13:00 PM\r\nT3=noon\r\nT4=3 pm\r\n");
    const IniFile ini(path, RegionalPresets::EnUs(), ThisYear);
    EXPECT_EQ(ini.ReadDate(L"UI", L"D1", 5.0), 5.0);
    EXPECT_EQ(ini.ReadDate(L"UI", L"D2", 5.0), 5.0);
    EXPECT_EQ(ini.ReadDate(L"UI", L"D3", 5.0), 5.0);
    // A date without a year takes ThisYear, the year passed to the constructor.
    EXPECT_EQ(ini.ReadDate(L"UI", L"D4", 5.0), Date(ThisYear, 12, 14));
    EXPECT_EQ(ini.ReadTime(L"UI", L"T1", 0.25), 0.25);
    EXPECT_EQ(ini.ReadTime(L"UI", L"T2", 0.25), 0.25);
    EXPECT_EQ(ini.ReadTime(L"UI", L"T3", 0.25), 0.25);
    // "3 pm" reads as 15:00.
    EXPECT_NEAR(ini.ReadTime(L"UI", L"T4", 0.25), Time(15, 0, 0), 1e-9);
}

TEST(IniFile, GarbageAndBinaryFilesReadAsDefaults) {
    // 4096 bytes come from a fixed formula, and since 37 and 256 share no factor, every byte value
    // occurs among them.
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 37 + 11) % 256);
    // The cases are raw bytes, control and invalid characters in values, a UTF-16 byte order mark
    // before raw bytes, broken section brackets with a key-less equals line, a 200000-digit value,
    // and 300000 opening brackets.
    const std::string files[] = {
        binary,
        "[UI]\r\nAction=\x01\x02\x03\r\nWeekTime=\xff\xfe\r\n",
        "\xff\xfe" + binary,
        "[UI\r\nAction\r\n=5\r\n[UI]]\r\n",
        "[UI]\r\nAction=" + std::string(200000, '9') + "\r\n",
        std::string(300000, '['),
    };
    // Each file is read by every reader, and none may throw; all return the defaults passed.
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

// A kill or a power-off in the middle of a save must find the old file whole: the file changes
// only when the written copy takes its place.
TEST(IniFile, WritesReachTheFileWholeAtCommitAndNotBefore) {
    TempFolder folder;
    const std::wstring path = folder.File(L"Configuration.ini");
    const std::string old = "[UI]\r\nAction=1\r\nRelativeTime=10\r\n";
    WriteBytes(path, old);
    {
        IniFile ini(path, RegionalPresets::EnUs(), ThisYear);
        ini.WriteInteger(L"UI", L"Action", 2);
        ini.WriteString(L"UI", L"RelativeTime", L"15");
        EXPECT_EQ(FileBytes(path), old) << "nothing reaches the file before the commit";
        EXPECT_EQ(ini.ReadInteger(L"UI", L"Action", 0), 2) << "reads see the writes";
        // The commit puts the whole written copy in place of the file at once.
        ini.Commit();
        EXPECT_EQ(Narrow(FileText(path)), "[UI]\r\nAction=2\r\nRelativeTime=15\r\n");
    }
    const std::string committed = FileBytes(path);

    // A save that fails midway, as a refused write unwinding, publishes nothing: the file stays
    // byte for byte as it was, and its copy goes.
    try {
        IniFile ini(path, RegionalPresets::EnUs(), ThisYear);
        ini.WriteInteger(L"UI", L"Action", 3);
        ini.WriteString(L"UI", L"RelativeTime", L"10\r\n[SETTINGS]");
        ADD_FAILURE() << "the write was not refused";
    } catch (const UserError&) {
    }
    // The file keeps its committed bytes, and the folder holds that file alone.
    EXPECT_EQ(FileBytes(path), committed);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
        << "no copy is left beside the file";

    // A new file is UTF-16 from its first byte; a stale copy of a cut-off save is not used.
    const std::wstring fresh = folder.File(L"fresh.ini");
    // A leftover copy sits beside a new file name, and the commit must not take its Stale key.
    WriteBytes(fresh + L".saving", "[UI]\r\nStale=1\r\n");
    {
        IniFile ini(fresh, RegionalPresets::EnUs(), ThisYear);
        ini.WriteInteger(L"UI", L"Action", 1);
        ini.Commit();
    }
    // FF FE is the UTF-16 little-endian byte order mark.
    EXPECT_EQ(FileBytes(fresh).substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(Narrow(FileText(fresh)), "[UI]\r\nAction=1\r\n");
}

TEST(IniFile, RefusedWritesThrow) {
    TempFolder folder;
    IniFile missingFolder(folder.File(L"no such folder\\Configuration.ini"),
                          RegionalPresets::EnUs(), ThisYear);
    // With no folder to hold it, the write throws at once, before any commit.
    EXPECT_THROW(missingFolder.WriteInteger(L"UI", L"Action", 0), UserError);

    IniFile ini(folder.File(L"lines.ini"), RegionalPresets::EnUs(), ThisYear);
    // A value with a line break is refused, and no file appears.
    EXPECT_THROW(ini.WriteString(L"UI", L"RelativeTime", L"10\r\n[SETTINGS]"), UserError);
    EXPECT_FALSE(fs::exists(folder.File(L"lines.ini")));
}

// Saves that meet the file as other programs and the user leave it.

// A copy of a cut-off save may carry the file's read-only mark; it must not block every later
// save. A file the user made read-only refuses the save and is left as it was, alone.
TEST(IniFile, ReadOnlyMarksNeitherBlockLaterSavesNorLeaveAnythingBehind) {
    TempFolder folder;
    const std::wstring path = folder.File(L"Configuration.ini");
    WriteBytes(path, "[UI]\r\nAction=1\r\n");
    // A leftover copy marked read-only sits beside the file before the save.
    WriteBytes(path + L".saving", "[UI]\r\nStale=1\r\n");
    ASSERT_TRUE(SetFileAttributesW((path + L".saving").c_str(), FILE_ATTRIBUTE_READONLY));
    {
        IniFile ini(path, RegionalPresets::EnUs(), ThisYear);
        ini.WriteInteger(L"UI", L"Action", 2);
        ini.Commit();
    }
    // The save still goes through, and the copy is taken away.
    EXPECT_EQ(Narrow(FileText(path)), "[UI]\r\nAction=2\r\n");
    EXPECT_FALSE(fs::exists(path + L".saving"));

    // The user's own marks stay on the file.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    {
        IniFile ini(path, RegionalPresets::EnUs(), ThisYear);
        ini.WriteInteger(L"UI", L"Action", 1);
        ini.Commit();
    }
    // A hidden mark set by the user is still on the file after the save.
    EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN,
              DWORD{FILE_ATTRIBUTE_HIDDEN});
    EXPECT_EQ(Narrow(FileText(path)), "[UI]\r\nAction=1\r\n");

    const std::string before = FileBytes(path);
    // With the file itself read-only, the commit throws, and its bytes, its mark and the folder
    // stay as they were.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_THROW(
        {
            IniFile ini(path, RegionalPresets::EnUs(), ThisYear);
            ini.WriteInteger(L"UI", L"Action", 3);
            ini.Commit();
        },
        UserError);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY,
              DWORD{FILE_ATTRIBUTE_READONLY});
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
        << "nothing is left beside the file";
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The settings file kept elsewhere and named here by a link (as sync tools set it up): the
// file behind it takes the new settings and the link stays a link.
TEST(IniFile, AHardLinkKeepsItsOtherNames) {
    TempFolder folder;
    const std::wstring path = folder.File(L"Configuration.ini");
    const std::wstring other = folder.File(L"elsewhere.ini");
    WriteBytes(other, "[UI]\r\nAction=1\r\n");
    // The settings name is a second hard link to elsewhere.ini, so one file has two names.
    ASSERT_TRUE(CreateHardLinkW(path.c_str(), other.c_str(), nullptr));
    {
        IniFile ini(path, RegionalPresets::EnUs(), ThisYear);
        ini.WriteInteger(L"UI", L"Action", 2);
        ini.Commit();
    }
    // The new content seen through the other name shows the save wrote into the same file. A new
    // file put in place under Configuration.ini would have left elsewhere.ini at Action=1.
    EXPECT_EQ(Narrow(FileText(other)), "[UI]\r\nAction=2\r\n") << "the other name of a hard link";
    EXPECT_EQ(Narrow(FileText(path)), "[UI]\r\nAction=2\r\n");
    EXPECT_FALSE(fs::exists(path + L".saving"));
}

// A symbolic link, where the system can make one that reads through (Wine 8 cannot).
TEST(IniFile, ASymbolicLinkKeepsLeadingToTheSavedSettings) {
    TempFolder folder;
    const std::wstring target = folder.File(L"target.ini");
    const std::wstring link = folder.File(L"link.ini");
    WriteBytes(target, "[UI]\r\nAction=1\r\n");
    // The test is skipped when no link can be made or when reading the link does not give the
    // target's bytes.
    if (!CreateSymbolicLinkW(link.c_str(), target.c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
        FileBytes(link) != FileBytes(target))
        GTEST_SKIP() << "no symbolic link that reads through";
    {
        IniFile ini(link, RegionalPresets::EnUs(), ThisYear);
        ini.WriteInteger(L"UI", L"Action", 2);
        ini.Commit();
    }
    EXPECT_EQ(Narrow(FileText(target)), "[UI]\r\nAction=2\r\n");
    // After the save, the target holds the new value and the link is still a symbolic link.
    EXPECT_TRUE(fs::is_symlink(link));
}

// A backup or sync tool that has the file open for itself a moment: the save waits for it, as
// the load does, and gives up after as long.
TEST(IniFile, AFileHeldByAnotherProgramIsWaitedForOnSave) {
    TempFolder folder;
    const std::wstring path = folder.File(L"Configuration.ini");
    WriteBytes(path, "[UI]\r\nAction=1\r\n");
    // Sharing mode 0 opens the file for this handle alone, as another program holding it would.
    const auto hold = [&] {
        return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE held = hold();
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::vector<unsigned> pauses;
    {
        // The pause callback records each wait and frees the file on the third, so the save
        // succeeds after three waits of 100 ms.
        IniFile ini(path, RegionalPresets::EnUs(), ThisYear, [&](unsigned ms) {
            pauses.push_back(ms);
            if (pauses.size() == 3)
                CloseHandle(std::exchange(held, INVALID_HANDLE_VALUE));
        });
        ini.WriteInteger(L"UI", L"Action", 2);
        ini.Commit();
    }
    EXPECT_EQ(pauses, std::vector<unsigned>(3, 100));
    EXPECT_EQ(Narrow(FileText(path)), "[UI]\r\nAction=2\r\n");

    // Held throughout: about two seconds, then the save fails and the file is as it was.
    const std::string before = FileBytes(path);
    pauses.clear();
    {
        IniFile ini(path, RegionalPresets::EnUs(), ThisYear,
                    [&](unsigned ms) { pauses.push_back(ms); });
        ini.WriteInteger(L"UI", L"Action", 3);
        // The hold starts after the writes, which touch only memory, and before the commit.
        held = hold();
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_THROW(ini.Commit(), UserError);
        CloseHandle(held);
    }
    // There are twenty waits of 100 ms, two seconds in all, before the commit gives up with the
    // file unchanged and no copy left.
    EXPECT_EQ(pauses, std::vector<unsigned>(20, 100));
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_FALSE(fs::exists(path + L".saving"));
}

} // namespace

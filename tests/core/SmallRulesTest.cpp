/*
 * Tests several small rules: the full stop added to error box text, /AUTO as the first
 * command-line argument, the logon-start entries under the Run and RunOnce keys, the read-only
 * check of the Startup apps setting, the countdown text and signed decimal text. The autostart
 * tests use an in-memory store whose writes can be refused, or whose reads can throw, under one
 * key, so the failure paths run without a real registry.
 */
#include "AutoStart.h"
#include "CommandLine.h"
#include "ErrorText.h"
#include "NumberText.h"
#include "TimeLeftText.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <stdexcept>

// The rule goes by character code: a stop is added only when the last character sorts above '.'
// (0x2E). So '/' (0x2F), '?', ':' and digits get one, while '!', ',', '-', ')', a quote and a
// space do not; empty text stays empty.
TEST(ErrorText, FullStopOnlyAfterCharactersAboveTheFullStop) {
    const struct {
        const wchar_t* message;
        const wchar_t* shown;
    } cases[] = {
        {L"Failed", L"Failed."}, {L"Done.", L"Done."}, {L"Stop!", L"Stop!"},  {L"(x)", L"(x)"},
        {L"a,", L"a,"},          {L"a-", L"a-"},       {L"\"q\"", L"\"q\""},  {L"end ", L"end "},
        {L"v2", L"v2."},         {L"why?", L"why?."},  {L"list:", L"list:."}, {L"", L""},
        {L"a/", L"a/."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), c.shown);
}

// Only the first argument after the program path counts. It is matched without regard to case and
// with its quotes removed, and a tab separates arguments as a space does. Text after it is
// ignored, but an accented capital A is not taken as A.
TEST(CommandLine, OnlyTheFirstArgumentCounts) {
    const struct {
        const wchar_t* line;
        bool autoStart;
    } cases[] = {
        {L"zelvora.exe /AUTO", true},
        {L"\"C:\\Program Files\\Zelvora\\zelvora.exe\" /auto", true},
        {L"zelvora.exe /AuTo extra", true},
        {L"zelvora.exe \"/AUTO\"", true},
        {L"zelvora.exe\t/AUTO", true},
        {L"zelvora.exe", false},
        {L"zelvora.exe -AUTO", false},
        {L"zelvora.exe /AUTOX", false},
        {L"zelvora.exe x /AUTO", false},
        {L"zelvora.exe \"/AUTO x\"", false},
        {L"zelvora.exe /\u00C0UTO", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAutoStart(c.line), c.autoStart) << testing::PrintToString(std::wstring(c.line));
}

namespace {

// A registry of keys and values in memory that can refuse writes under one key.
class MemoryStore : public IAutoStartStore {
public:
    std::map<std::wstring, std::map<std::wstring, std::wstring>> keys;
    std::wstring refuseWritesUnder;
    std::wstring open;
    int openCount = 0;
    // Values read by ReadBytes, by key and name; a read of `throwingKey` throws.
    std::map<std::wstring, std::map<std::wstring, TRegistryBytes>> bytes;
    std::wstring throwingKey;

    // Every open succeeds and creates the key if it is absent, so a key appears in `keys` once
    // opened even if nothing is written under it.
    bool OpenKey(const std::wstring& path) override {
        open = path;
        keys[path];
        ++openCount;
        return true;
    }
    void WriteString(const std::wstring& name, const std::wstring& value) override {
        // Throws as a denied write would, but only while the refused key is the open one.
        if (open == refuseWritesUnder)
            throw std::runtime_error("access denied");
        keys[open][name] = value;
    }
    bool DeleteValue(const std::wstring& name) override { return keys[open].erase(name) > 0; }
    void CloseKey() override { open.clear(); }
    // Looks up through operator[], which inserts an empty key for an unknown path, so calling this
    // can change `keys`.
    bool Has(const wchar_t* key) { return keys[key].count(AutoStartValueName) > 0; }
    std::optional<TRegistryBytes> ReadBytes(const std::wstring& path,
                                            const std::wstring& name) override {
        if (path == throwingKey)
            throw std::runtime_error("access denied");
        const auto key = bytes.find(path);
        if (key == bytes.end() || !key->second.count(name))
            return std::nullopt;
        return key->second.at(name);
    }
};

} // namespace

// Clear still opens both keys and leaves pending false. Every writes the quoted path followed by
// /AUTO under Run and sets pending. Running Once twice leaves a single entry, under RunOnce, and
// nothing under Run.
TEST(AutoStart, ModesLeaveOneEntryAtMost) {
    MemoryStore store;
    bool pending = false;
    const std::wstring exe = L"C:\\Program Files\\Zelvora\\zelvora.exe";
    UpdateAutoStartEntries(store, exe, AutoStartMode::Clear, pending);
    EXPECT_FALSE(pending);
    EXPECT_TRUE(store.keys.count(RunKey) && store.keys.count(RunOnceKey));

    UpdateAutoStartEntries(store, exe, AutoStartMode::Every, pending);
    EXPECT_TRUE(pending);
    EXPECT_TRUE(store.Has(RunKey));
    EXPECT_FALSE(store.Has(RunOnceKey));
    EXPECT_EQ(store.keys[RunKey][AutoStartValueName],
              L"\"C:\\Program Files\\Zelvora\\zelvora.exe\" /AUTO");

    UpdateAutoStartEntries(store, exe, AutoStartMode::Once, pending);
    UpdateAutoStartEntries(store, exe, AutoStartMode::Once, pending);
    EXPECT_FALSE(store.Has(RunKey));
    EXPECT_TRUE(store.Has(RunOnceKey));

    UpdateAutoStartEntries(store, exe, AutoStartMode::Clear, pending);
    EXPECT_FALSE(pending);
    EXPECT_FALSE(store.Has(RunKey) || store.Has(RunOnceKey));
}

// The Once call first puts an entry under RunOnce. The Every call then fails on Run and raises the
// UserError that is shown to the user. It leaves pending as it was and the RunOnce entry in place,
// and still closes the key.
TEST(AutoStart, RefusedWriteKeepsEverythingAndSaysSo) {
    MemoryStore store;
    bool pending = true;
    UpdateAutoStartEntries(store, L"C:\\z.exe", AutoStartMode::Once, pending);
    store.refuseWritesUnder = RunKey;
    pending = false;
    try {
        UpdateAutoStartEntries(store, L"C:\\z.exe", AutoStartMode::Every, pending);
        FAIL() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(), L"Error in writting schedule in Registry");
    }
    EXPECT_FALSE(pending);
    EXPECT_TRUE(store.Has(RunOnceKey));
    EXPECT_TRUE(store.open.empty());
}

TEST(AutoStart, StartupAppsTurnedOffIsReadNeverWritten) {
    const auto binary = [](std::vector<std::uint8_t> data) {
        return TRegistryBytes{true, std::move(data)};
    };
    const struct {
        const char* what;
        std::optional<TRegistryBytes> value;
        bool off;
    } cases[] = {
        {"missing value", std::nullopt, false},
        {"on (02)", binary({0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), false},
        {"on (06)", binary({0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), false},
        {"off (03)", binary({0x03, 0, 0, 0, 0xB0, 0x1C, 0x5E, 0x36, 0x11, 0x2F, 0xDB, 0x01}), true},
        {"off (07)", binary({0x07}), true},
        {"empty binary", binary({}), false},
        {"a string, not binary", TRegistryBytes{false, {0x03, 0, 0, 0}}, false},
    };
    // Each row gets a fresh store. Only the rows labelled off count as turned off; an empty binary
    // or a string-typed value reads as on. Blocking applies only to Every, and the empty `keys`
    // shows that the check opened nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStore store;
        if (c.value)
            store.bytes[StartupApprovedRunKey][AutoStartValueName] = *c.value;
        // Another program's value beside ours says nothing about ours.
        store.bytes[StartupApprovedRunKey][L"Other"] = binary({0x03});
        EXPECT_EQ(AutoStartTurnedOff(store), c.off);
        EXPECT_EQ(AutoStartBlocked(store, AutoStartMode::Every), c.off);
        EXPECT_FALSE(AutoStartBlocked(store, AutoStartMode::Once)) << "RunOnce is not listed there";
        EXPECT_FALSE(AutoStartBlocked(store, AutoStartMode::Clear));
        EXPECT_TRUE(store.keys.empty()) << "nothing opened for writing";
    }
    // A missing key and a read that throws both give false rather than an error.
    MemoryStore missingKey;
    EXPECT_FALSE(AutoStartTurnedOff(missingKey));
    MemoryStore refusing;
    refusing.throwingKey = StartupApprovedRunKey;
    EXPECT_FALSE(AutoStartTurnedOff(refusing)) << "an unreadable key is no reason to warn";
    const std::wstring text = StartupAppsOffText();
    EXPECT_NE(text.find(L"Startup apps"), std::wstring::npos);
    EXPECT_NE(text.find(L"restart"), std::wstring::npos);
}

// Time is cut to whole minutes and shown in the largest unit and the one below it, with the second
// dropped when it is zero. So 2 d 0 h 59 min reads "in 2 d", and 72 min 59.999 s reads "in 1 h 12
// min". Anything under a minute, negatives included, is "less than a minute".
TEST(TimeLeftText, WholeMinutesInTheTwoLargestUnits) {
    constexpr std::int64_t Min = 60000;
    const struct {
        std::int64_t ms;
        const wchar_t* text;
    } cases[] = {
        {-5000, L"in less than a minute"},
        {0, L"in less than a minute"},
        {Min - 1, L"in less than a minute"},
        {Min, L"in 1 min"},
        {10 * Min + 20500, L"in 10 min"},
        {60 * Min - 1, L"in 59 min"},
        {60 * Min, L"in 1 h"},
        {72 * Min + 59999, L"in 1 h 12 min"},
        {24 * 60 * Min - 1, L"in 23 h 59 min"},
        {24 * 60 * Min, L"in 1 d"},
        {(6 * 24 + 23) * 60 * Min + 59 * Min, L"in 6 d 23 h"},
        {(2 * 24) * 60 * Min + 59 * Min, L"in 2 d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeLeftText(c.ms), c.text) << c.ms;
}

// PaddedText pads with zeros after the sign up to `width`, so -5 at width 3 is -005, and it never
// cuts a longer number. Both functions handle LLONG_MIN, whose magnitude is beyond LLONG_MAX.
TEST(NumberText, DigitsWithTheSignInFront) {
    const struct {
        long long value;
        std::size_t width;
        const wchar_t* decimal;
        const wchar_t* padded;
    } cases[] = {
        {0, 2, L"0", L"00"},
        {7, 2, L"7", L"07"},
        {2026, 4, L"2026", L"2026"},
        {123, 2, L"123", L"123"},
        {-5, 3, L"-5", L"-005"},
        {4294967295LL, 1, L"4294967295", L"4294967295"},
        {LLONG_MAX, 0, L"9223372036854775807", L"9223372036854775807"},
        {LLONG_MIN, 20, L"-9223372036854775808", L"-09223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecimalText(c.value), c.decimal);
        EXPECT_EQ(PaddedText(c.value, c.width), c.padded);
    }
}

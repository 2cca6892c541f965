/*
 * Tests that commands and replies survive a trip through their byte encodings and that any
 * damaged, foreign or out-of-rule record is refused. Commands are built by the real parser,
 * encoded, then either decoded back and compared or altered at known field offsets by the helpers
 * below before decoding. Replies are checked the same way, and encoding a reply that breaks the
 * rules must throw CommandOutOfRange.
 */
#include "CommandMessage.h"
#include "CommandParser.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Throws std::bad_variant_access if the parser returns an error instead of a command, so each args
// string used here must parse.
TScriptCommand Command(const std::wstring& args) {
    return std::get<TScriptCommand>(ParseCommandLine(L"zelvora.exe " + args));
}

// Throws CommandOutOfRange for verbs that do not travel, as a later test checks.
Bytes Message(const std::wstring& args) {
    return EncodeCommandMessage(Command(args));
}

// Offsets of the command message's fields.
enum : std::size_t {
    // Multi-byte fields are little-endian: the version takes two bytes, the four numbers four
    // each, the year two, and the text length two before its UTF-16 units, so atText is atLength
    // plus 2.
    atVersion = 4,
    atVerb = 6,
    atAction = 7,
    atWhen = 8,
    atFlags = 9,
    atMinutes = 10,
    atWait = 14,
    atThreshold = 18,
    atProcessId = 22,
    atYear = 26,
    atMonth = 28,
    atDay = 29,
    atHour = 30,
    atMinute = 31,
    atLength = 32,
    atText = 34,
};

// Overwrites bytes from `at` onward; at() throws std::out_of_range rather than growing the record,
// so a patch past the end fails the test instead of quietly making a longer message.
Bytes Patched(Bytes bytes, std::size_t at, std::initializer_list<std::uint8_t> values) {
    for (const std::uint8_t v : values)
        bytes.at(at++) = v;
    return bytes;
}

// Adds bytes past the record's end, for the trailing-data cases.
Bytes Appended(Bytes bytes, std::initializer_list<std::uint8_t> values) {
    bytes.insert(bytes.end(), values);
    return bytes;
}

// A text field as the records carry it: a two-byte little-endian unit count, then each UTF-16 unit
// low byte first, so "ab" becomes 02 00 61 00 62 00.
void AppendText(Bytes& bytes, const std::wstring& text) {
    bytes.push_back(static_cast<std::uint8_t>(text.size() & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(text.size() >> 8));
    for (const wchar_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
    }
}

// The message of `args` (which has no "/first") with its program text replaced (length and
// units).
Bytes WithProgram(const std::wstring& args, const std::wstring& program) {
    Bytes bytes = Message(args);
    // Keeps everything before the program text's length field, dropping both the program text and
    // the run-first text after it; the run-first text is then written back empty as two zero
    // bytes.
    bytes.resize(atLength);
    AppendText(bytes, program);
    AppendText(bytes, L"");
    return bytes;
}

// The message of `args` (which has no "/first") with `first` as the program to run first.
Bytes WithFirst(const std::wstring& args, const std::wstring& first) {
    Bytes bytes = Message(args);
    // Drops the two zero bytes of the empty run-first text, which is the message's last field when
    // `args` has no "/first".
    bytes.resize(bytes.size() - 2);
    AppendText(bytes, first);
    return bytes;
}

// A character beyond the basic plane, as the two UTF-16 units Windows gives it.
const std::wstring Emoji{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};

} // namespace

TEST(CommandMessage, EveryCommandThatTravelsComesBackAsItWasParsed) {
    // 3 + 32760 + 4 = 32767 units, the longest path taken; the refusal test uses one more.
    const std::wstring longPath = L"C:\\" + std::wstring(32767 - 7, L'a') + L".exe";
    for (const std::wstring& args : std::vector<std::wstring>{
             L"/postpone 30",
             L"/cancel",
             L"/status",
             L"/logoff /now /graceful",
             L"/shutdown /now",
             L"/restart /in 2147483647 /graceful",
             L"/standby /at 0:00",
             L"/hibernate /at 9999-12-31 23:59",
             L"/shutdown /at 0001-01-01 12:00",
             L"/restart /closed 4294967295",
             L"/restart /closed \u00E9\u4E2D" + Emoji + L".exe /wait 7",
             L"/restart /closed \\\\srv\\share\\r.exe",
             L"/shutdown /cpu-below 100 /for 1",
             L"/shutdown /net-below 10000000 /for 2147483647",
             L"/shutdown /away 1",
             L"/restart /closed \"" + longPath + L"\"",
             L"/lock /in 5",
             L"/displayoff /at 22:00",
             L"/lock /now /first \"\\\"C:\\My Tools\\b.exe\\\" /q\"",
             L"/shutdown /closed 7 /first C:\\" + std::wstring(2047 - 3, L'x'),
         }) {
        // Long paths are cut to 60 characters so a failure names its case without printing
        // thousands of units.
        SCOPED_TRACE(testing::PrintToString(args.substr(0, 60)));
        const TScriptCommand command = Command(args);
        const Bytes bytes = EncodeCommandMessage(command);
        const auto decoded = DecodeCommandMessage(bytes);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(*decoded == command);
    }
}

TEST(CommandMessage, EachRecordBeginsWithItsMark) {
    // Reads the first four bytes as a little-endian 32-bit number.
    const auto mark = [](const Bytes& b) {
        return static_cast<std::uint32_t>(b.at(0) | b.at(1) << 8 | b.at(2) << 16 | b.at(3) << 24);
    };
    EXPECT_EQ(mark(Message(L"/cancel")), CommandMessageMark);
    EXPECT_EQ(mark(EncodeCommandReply({})), CommandReplyMark);
}

// The plain start, the /AUTO start and the usage request, none of which goes to the running copy.
TEST(CommandMessage, OnlyCommandsForTheRunningCopyAreEncoded) {
    for (const wchar_t* args : {L"", L"/AUTO", L"/?"})
        EXPECT_THROW((void)Message(args), CommandOutOfRange) << testing::PrintToString(args);
}

TEST(CommandMessage, ADamagedOrForeignMessageIsRefused) {
    // 3 + 32761 + 4 = 32768 units, one past the length the round trip accepts.
    const std::wstring longPath = L"C:\\" + std::wstring(32767 - 6, L'a') + L".exe";
    // The version is read as two little-endian bytes, so {2, 1} is 258 and only version 2 passes;
    // verbs 0 to 2 are the ones that do not travel; minutes {0, 0, 0, 0x80} set the top bit of a
    // four-byte value; the rate {0x81, 0x96, 0x98, 0x00} is 10000001, one past the 10000000
    // accepted above; the year {0x10, 0x27} is 10000.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"magic", Patched(Message(L"/cancel"), 3, {'R'})},
        {"a reply", EncodeCommandReply({ceDone, L""})},
        {"older version", Patched(Message(L"/cancel"), atVersion, {0, 0})},
        {"version 1, before the program run first",
         Patched(Message(L"/cancel"), atVersion, {1, 0})},
        {"newer version", Patched(Message(L"/cancel"), atVersion, {3, 0})},
        {"version's high byte", Patched(Message(L"/cancel"), atVersion, {2, 1})},
        {"verb start", Patched(Message(L"/cancel"), atVerb, {0})},
        {"verb autostart", Patched(Message(L"/cancel"), atVerb, {1})},
        {"verb usage", Patched(Message(L"/cancel"), atVerb, {2})},
        {"verb unknown", Patched(Message(L"/cancel"), atVerb, {7})},
        {"verb 255", Patched(Message(L"/cancel"), atVerb, {255})},
        {"action 4", Patched(Message(L"/shutdown /now"), atAction, {4})},
        {"action 255", Patched(Message(L"/shutdown /now"), atAction, {255})},
        {"log off later", Patched(Message(L"/shutdown /in 5"), atAction, {9})},
        {"action on cancel", Patched(Message(L"/cancel"), atAction, {1})},
        {"no when", Patched(Message(L"/shutdown /now"), atWhen, {0})},
        {"when unknown", Patched(Message(L"/shutdown /now"), atWhen, {9})},
        {"when on postpone", Patched(Message(L"/postpone 5"), atWhen, {1})},
        {"unknown flag", Patched(Message(L"/shutdown /now"), atFlags, {3})},
        {"graceful on status", Patched(Message(L"/status"), atFlags, {1})},
        {"no minutes", Patched(Message(L"/shutdown /in 5"), atMinutes, {0, 0, 0, 0})},
        {"minutes past the rule", Patched(Message(L"/shutdown /in 5"), atMinutes, {0, 0, 0, 0x80})},
        {"minutes on now", Patched(Message(L"/shutdown /now"), atMinutes, {1})},
        {"postpone by 0", Patched(Message(L"/postpone 5"), atMinutes, {0})},
        {"wait past the rule",
         Patched(Message(L"/restart /closed a.exe /wait 1"), atWait, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"wait on /in", Patched(Message(L"/shutdown /in 5"), atWait, {1})},
        {"percent 0", Patched(Message(L"/shutdown /cpu-below 5 /for 1"), atThreshold, {0})},
        {"percent 101", Patched(Message(L"/shutdown /cpu-below 5 /for 1"), atThreshold, {101})},
        {"rate past its range",
         Patched(Message(L"/shutdown /net-below 5 /for 1"), atThreshold, {0x81, 0x96, 0x98, 0x00})},
        {"threshold on /away", Patched(Message(L"/shutdown /away 5"), atThreshold, {1})},
        {"rate without its minutes",
         Patched(Message(L"/shutdown /net-below 5 /for 1"), atMinutes, {0})},
        {"process id on /now", Patched(Message(L"/shutdown /now"), atProcessId, {4})},
        {"process id and a name", Patched(Message(L"/restart /closed a.exe"), atProcessId, {4})},
        {"neither id nor name", WithProgram(L"/restart /closed a.exe", L"")},
        {"an id in the name", WithProgram(L"/restart /closed a.exe", L"4242")},
        {"a name without .exe", WithProgram(L"/restart /closed a.exe", L"blender")},
        {"a relative path", WithProgram(L"/restart /closed a.exe", L"bin\\a.exe")},
        {"a control character", WithProgram(L"/restart /closed a.exe", L"a\x1B.exe")},
        {"a name on /now", WithProgram(L"/shutdown /now", L"a.exe")},
        {"a name too long", WithProgram(L"/restart /closed a.exe", longPath)},
        {"hour 24", Patched(Message(L"/shutdown /at 10:00"), atHour, {24})},
        {"minute 60", Patched(Message(L"/shutdown /at 10:00"), atMinute, {60})},
        {"a date on a time of day", Patched(Message(L"/shutdown /at 10:00"), atDay, {1})},
        {"29 February 2026", Patched(Message(L"/shutdown /at 2026-02-28 10:00"), atDay, {29})},
        {"month 13", Patched(Message(L"/shutdown /at 2026-02-28 10:00"), atMonth, {13})},
        {"year 0", Patched(Message(L"/shutdown /at 2026-02-28 10:00"), atYear, {0, 0})},
        {"year 10000", Patched(Message(L"/shutdown /at 2026-02-28 10:00"), atYear, {0x10, 0x27})},
        {"a time on /in", Patched(Message(L"/shutdown /in 5"), atHour, {1})},
        {"text longer than the message",
         Patched(Message(L"/restart /closed a.exe"), atLength, {6})},
        {"text length on cancel", Patched(Message(L"/cancel"), atLength, {1})},
        {"action 12", Patched(Message(L"/lock /now"), atAction, {12})},
        {"graceful on lock", Patched(Message(L"/lock /now"), atFlags, {1})},
        {"graceful on display off", Patched(Message(L"/displayoff /in 5"), atFlags, {1})},
        {"a program to run first by a bare name", WithFirst(L"/shutdown /in 5", L"backup.exe")},
        {"a program to run first with a line break",
         WithFirst(L"/shutdown /in 5", L"C:\\b.exe\r\n/q")},
        {"a program to run first on cancel", WithFirst(L"/cancel", L"C:\\b.exe")},
        {"a trailing byte", Appended(Message(L"/cancel"), {0})},
        {"a trailing unit", Appended(Message(L"/restart /closed a.exe"), {'x', 0})},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(DecodeCommandMessage(c.bytes).has_value()) << c.what;

    // A message with a quoted path holding a space and a wait time, checked to decode whole before
    // its prefixes are tried.
    const Bytes whole = Message(L"/restart /closed \"C:\\Render Farm\\job.exe\" /wait 3");
    ASSERT_TRUE(DecodeCommandMessage(whole).has_value());
    // Every cut from zero bytes to one short of the whole must be refused, so no field may be read
    // past the given span.
    for (std::size_t size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(DecodeCommandMessage(std::span(whole.data(), size)).has_value()) << size;
}

// Covers exit codes from ceDone to ceNotReached with empty text, tabs and line breaks, non-Latin
// text with a surrogate pair, and text of exactly MaxReplyText units.
TEST(CommandReply, ComesBackWhole) {
    for (const TCommandReply& reply : {
             TCommandReply{ceDone, L""},
             TCommandReply{ceNothingArmed, L"Nothing is armed."},
             TCommandReply{ceBadArguments, L"Unknown argument \"/x\".\r\n\r\n\tUsage"},
             TCommandReply{ceNotAvailable, L"Hibernate \u00E9 \u4E2D " + Emoji},
             TCommandReply{ceNotReached, std::wstring(MaxReplyText, L'x')},
         }) {
        const auto decoded = DecodeCommandReply(EncodeCommandReply(reply));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, reply);
    }
}

TEST(CommandReply, ADamagedOrForeignReplyIsRefused) {
    const Bytes good = EncodeCommandReply({ceDone, L"ok"});
    // Text at the limit, whose length field the "text past the limit" case raises to 0x2001 (8193)
    // and backs with one more appended unit.
    const Bytes tooLong = EncodeCommandReply({ceDone, std::wstring(MaxReplyText, L'x')});
    // A reply holds the mark in bytes 0 to 3, the version from byte 4, the exit code at byte 6,
    // the text's unit count at bytes 7 and 8 and its units from byte 9; "escape" turns the first
    // unit of "ok" into 0x1B, "nul" turns the second into zero, and a length of 3 asks for more
    // units than the two present.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"magic", Patched(good, 3, {'C'})},
        {"a command", Message(L"/cancel")},
        {"version", Patched(good, 4, {3})},
        {"version 1", Patched(good, 4, {1})},
        {"exit code 5", Patched(good, 6, {5})},
        {"exit code 255", Patched(good, 6, {255})},
        {"escape", Patched(good, 9, {0x1B, 0})},
        {"nul", Patched(good, 11, {0, 0})},
        {"text past the limit", Appended(Patched(tooLong, 7, {0x01, 0x20}), {'x', 0})},
        {"text longer than the reply", Patched(good, 7, {3})},
        {"a trailing byte", Appended(good, {0})},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(DecodeCommandReply(c.bytes).has_value()) << c.what;
    // As for commands, each shorter prefix of a good reply is refused.
    for (std::size_t size = 0; size < good.size(); ++size)
        EXPECT_FALSE(DecodeCommandReply(std::span(good.data(), size)).has_value()) << size;

    // The encoder keeps the same rules: an exit code of 5 or -1, an escape character, or text one
    // unit past MaxReplyText throws rather than producing a reply the decoder would refuse.
    for (const TCommandReply& bad :
         {TCommandReply{5, L""}, TCommandReply{-1, L""}, TCommandReply{ceDone, L"\x1B[2J"},
          TCommandReply{ceDone, std::wstring(MaxReplyText + 1, L'x')}})
        EXPECT_THROW((void)EncodeCommandReply(bad), CommandOutOfRange);
}

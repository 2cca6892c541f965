/*
 * Checks ParseCommandLine, which turns a whole command line into either a TScriptCommand or a
 * CommandLineError carrying a message. The helpers in the anonymous namespace build the expected
 * commands by composition. Verb sets the verb and Act adds an action and a when-kind. Minutes,
 * Graceful and First each take a command by value, set one field and return it, so they nest as in
 * Graceful(Minutes(Act(...), 20)). The first test compares whole parsed commands with ==, the
 * second compares only error texts through Parsed, and the third checks how BadArgumentsText puts
 * a message in front of UsageText.
 */
#include "ActionCodes.h"
#include "CommandParser.h"

#include <gtest/gtest.h>

namespace {

// Every other builder starts here, so any field a builder does not set keeps TScriptCommand's
// default in the expected command.
TScriptCommand Verb(CommandVerb verb) {
    TScriptCommand c;
    c.Verb = verb;
    return c;
}

// Sets the verb to Act, so a command from Act differs from one from Verb only in its action and
// its when-kind.
TScriptCommand Act(std::uint8_t action, WhenKind when) {
    TScriptCommand c = Verb(CommandVerb::Act);
    c.Action = action;
    c.When = when;
    return c;
}

// One field serves every count the cases give: /in, /away, /postpone and the /for of a CPU or
// network condition all land in Minutes.
TScriptCommand Minutes(TScriptCommand c, std::int64_t minutes) {
    c.Minutes = minutes;
    return c;
}

// Taking the command by value lets this wrap any builder's result without changing the argument.
TScriptCommand Graceful(TScriptCommand c) {
    c.Graceful = true;
    return c;
}

// Holds the command line of /first as it reads after Windows' quoting rules are applied, not as it
// was typed.
TScriptCommand First(TScriptCommand c, std::wstring line) {
    c.First = std::move(line);
    return c;
}

// A nonzero year picks AtDate, so year 0 with month and day 0 means a time of day only. For
// example, At(6, 0, 2027, 2, 28) gives AtDate with all five fields set, while At(22, 30) gives
// AtTime with the date fields left at 0.
TScriptCommand At(int hour, int minute, int year = 0, int month = 0, int day = 0) {
    TScriptCommand c = Act(ActionTurnOff, year ? WhenKind::AtDate : WhenKind::AtTime);
    c.Hour = hour;
    c.Minute = minute;
    c.Year = year;
    c.Month = month;
    c.Day = day;
    return c;
}

// The cases pass either a process id with an empty program, or id 0 with a name or a path. A
// missing /wait is expected to read the same as /wait 0.
TScriptCommand Closed(std::uint32_t id, std::wstring program, std::int64_t wait = 0) {
    TScriptCommand c = Act(ActionRestart, WhenKind::Closed);
    c.ProcessId = id;
    c.Program = std::move(program);
    c.WaitMinutes = wait;
    return c;
}

// The threshold is a percent for CpuBelow and a rate in KB/s for NetBelow, as the refusal texts in
// the second test say, and minutes is the /for count.
TScriptCommand Below(WhenKind when, std::uint32_t threshold, std::int64_t minutes) {
    TScriptCommand c = Minutes(Act(ActionHibernate, when), minutes);
    c.Threshold = threshold;
    return c;
}

// Puts a quoted program path in front as the first token, so the parser must skip a quoted token
// with backslashes. The result is cut down to "ok" or to "error: " plus the message, so a case
// that parses when it should not shows "ok" in the failed comparison.
std::wstring Parsed(const std::wstring& args) {
    const auto result = ParseCommandLine(L"\"C:\\Apps\\zelvora.exe\" " + args);
    if (const auto* error = std::get_if<CommandLineError>(&result))
        return L"error: " + error->Message;
    return L"ok";
}

} // namespace

// Counts read like the minutes field: 0x1E gives 30, $10 and x10 read as hexadecimal and give 16,
// and a quoted " 5" keeps its leading blank yet still reads 5. The largest accepted values are
// 2147483647 minutes and process id 4294967295. A date must be a real day, so 2028-02-29 parses.
// In /first, both \" and "" inside a quoted run give a literal quote, so both spellings give the
// line "C:\My Tools\b.exe" /q…, and blanks trailing the unquoted line are dropped.
TEST(CommandParser, EveryFormInAnyCaseAndWithEitherSwitchMark) {
    const struct {
        const wchar_t* args;
        TScriptCommand command;
    } cases[] = {
        {L"", Verb(CommandVerb::Start)},
        {L"  ", Verb(CommandVerb::Start)},
        {L"/AUTO", Verb(CommandVerb::AutoStart)},
        {L"/auto", Verb(CommandVerb::AutoStart)},
        // As before: what follows "/AUTO" is not looked at.
        {L"/Auto /shutdown /in x", Verb(CommandVerb::AutoStart)},
        {L"/?", Verb(CommandVerb::Usage)},
        {L"-?", Verb(CommandVerb::Usage)},
        {L"/cancel", Verb(CommandVerb::Cancel)},
        {L"-CANCEL", Verb(CommandVerb::Cancel)},
        {L"/Status", Verb(CommandVerb::Status)},
        {L"/postpone 30", Minutes(Verb(CommandVerb::Postpone), 30)},
        {L"-PostPone 0x1E", Minutes(Verb(CommandVerb::Postpone), 30)},
        {L"/logoff /now", Act(ActionLogOff, WhenKind::Now)},
        {L"-LOGOFF -NOW -GRACEFUL", Graceful(Act(ActionLogOff, WhenKind::Now))},
        {L"/shutdown /now", Act(ActionTurnOff, WhenKind::Now)},
        {L"/restart /now /graceful", Graceful(Act(ActionRestart, WhenKind::Now))},
        {L"/standby -now", Act(ActionStandby, WhenKind::Now)},
        {L"/HIBERNATE /Now", Act(ActionHibernate, WhenKind::Now)},
        {L"/shutdown /in 90", Minutes(Act(ActionTurnOff, WhenKind::In), 90)},
        {L"-shutdown -in 2147483647", Minutes(Act(ActionTurnOff, WhenKind::In), 2147483647)},
        // The minutes field's own forms: leading blanks, "$", "x".
        {L"/shutdown /in \" 5\"", Minutes(Act(ActionTurnOff, WhenKind::In), 5)},
        {L"/shutdown /in $10", Minutes(Act(ActionTurnOff, WhenKind::In), 16)},
        {L"/shutdown /in x10", Minutes(Act(ActionTurnOff, WhenKind::In), 16)},
        {L"/shutdown /at 22:30", At(22, 30)},
        {L"/shutdown /at 7:05", At(7, 5)},
        {L"/shutdown /at 00:00", At(0, 0)},
        {L"/shutdown /at 23:59", At(23, 59)},
        {L"/shutdown /at 2027-02-28 06:00", At(6, 0, 2027, 2, 28)},
        {L"/SHUTDOWN -AT 2028-02-29 23:59", At(23, 59, 2028, 2, 29)},
        {L"/shutdown /at 9999-12-31 00:00", At(0, 0, 9999, 12, 31)},
        {L"/restart /closed blender.exe", Closed(0, L"blender.exe")},
        {L"/restart /closed RENDER.EXE /wait 5", Closed(0, L"RENDER.EXE", 5)},
        // As the window takes "0 minutes past Program exit".
        {L"/restart /closed RENDER.EXE /wait 0", Closed(0, L"RENDER.EXE", 0)},
        {L"/restart /closed \"C:\\Program Files\\Blender\\blender.exe\" -Wait 2",
         Closed(0, L"C:\\Program Files\\Blender\\blender.exe", 2)},
        {L"/restart /closed D:/tools/run", Closed(0, L"D:/tools/run")},
        {L"/restart /closed \\\\server\\share\\x.exe", Closed(0, L"\\\\server\\share\\x.exe")},
        {L"/restart /closed 4242", Closed(4242, L"")},
        {L"/restart /closed 4294967295", Closed(4294967295u, L"")},
        {L"/hibernate /cpu-below 5 /for 10", Below(WhenKind::CpuBelow, 5, 10)},
        {L"/hibernate -CPU-BELOW 100 -FOR 1", Below(WhenKind::CpuBelow, 100, 1)},
        {L"/hibernate /net-below 50 /for 15", Below(WhenKind::NetBelow, 50, 15)},
        {L"/hibernate /net-below 10000000 /for 15", Below(WhenKind::NetBelow, 10000000, 15)},
        {L"/shutdown /away 20 /graceful",
         Graceful(Minutes(Act(ActionTurnOff, WhenKind::Away), 20))},
        // Lock and display off take every "when".
        // Standby and hibernate take /graceful as before.
        {L"/hibernate /in 5 /graceful", Graceful(Minutes(Act(ActionHibernate, WhenKind::In), 5))},
        {L"/standby /now /graceful", Graceful(Act(ActionStandby, WhenKind::Now))},
        {L"/lock /now", Act(ActionLock, WhenKind::Now)},
        {L"-LOCK /in 15", Minutes(Act(ActionLock, WhenKind::In), 15)},
        {L"/displayoff /now", Act(ActionDisplayOff, WhenKind::Now)},
        {L"/DisplayOff /away 20", Minutes(Act(ActionDisplayOff, WhenKind::Away), 20)},
        {L"/lock /cpu-below 5 /for 10",
         [] {
             // Below always builds a hibernate command, so only the action is swapped here: lock
             // takes the CPU condition with the same threshold and minutes.
             TScriptCommand c = Below(WhenKind::CpuBelow, 5, 10);
             c.Action = ActionLock;
             return c;
         }()},
        // "/first" comes last and reads its line by Windows' own rules: a quoted path travels
        // inside the quoted line.
        {L"/shutdown /in 30 /first C:\\Tools\\backup.exe",
         First(Minutes(Act(ActionTurnOff, WhenKind::In), 30), L"C:\\Tools\\backup.exe")},
        {L"/shutdown /in 30 /graceful -FIRST \"C:\\Tools\\backup.exe /quiet /log:x.txt\"",
         First(Graceful(Minutes(Act(ActionTurnOff, WhenKind::In), 30)),
               L"C:\\Tools\\backup.exe /quiet /log:x.txt")},
        {L"/lock /now /first \"\\\"C:\\My Tools\\b.exe\\\" /q \\\"a b\\\"\"",
         First(Act(ActionLock, WhenKind::Now), L"\"C:\\My Tools\\b.exe\" /q \"a b\"")},
        {L"/logoff /now /first \"\"\"C:\\My Tools\\b.exe\"\" /q\"",
         First(Act(ActionLogOff, WhenKind::Now), L"\"C:\\My Tools\\b.exe\" /q")},
        {L"/shutdown /at 22:30 /first \\\\srv\\s\\b.cmd  ",
         First(At(22, 30), L"\\\\srv\\s\\b.cmd")},
    };
    // ASSERT_TRUE stops the loop at the first case that fails to parse and prints its message.
    // SCOPED_TRACE names the arguments for that failure and for any mismatch after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.args)));
        // Unlike Parsed, this uses an unquoted first token, so both forms of the program token are
        // covered.
        const auto result = ParseCommandLine(std::wstring(L"zelvora.exe ") + c.args);
        ASSERT_TRUE(std::holds_alternative<TScriptCommand>(result))
            << testing::PrintToString(std::get<CommandLineError>(result).Message);
        // The commands themselves are not printed, so a mismatch is located only by the trace of
        // the arguments.
        EXPECT_TRUE(std::get<TScriptCommand>(result) == c.command);
    }
}

// Each case must fail with exactly this message. -AUTO gets its own hint because only the /AUTO
// spelling is accepted. /graceful is unexpected before the when and again after itself. /closed
// takes a bare name ending in .exe, a drive path, a UNC path with a share, or a nonzero 32-bit id,
// so 0 and 4294967296 fail. /first must come last, and its line must begin with a full path.
TEST(CommandParser, EachBadArgumentIsNamed) {
    // The text that ends every minutes refusal, after the quoted switch and its value, whichever
    // switch asked for the count.
    const wchar_t* const minutesRule = L"the minutes must be a whole number from 1 to 2147483647";
    const struct {
        const wchar_t* args;
        std::wstring message;
    } cases[] = {
        // Unknown switches and stray words; only "/AUTO" itself starts hidden.
        {L"/foo", L"Unknown argument \"/foo\""},
        {L"render", L"Unknown argument \"render\""},
        {L"x /AUTO", L"Unknown argument \"x\""},
        {L"/AUTOX", L"Unknown argument \"/AUTOX\""},
        {L"-AUTO", L"Unknown argument \"-AUTO\": the start switch is /AUTO"},
        {L"\"\"", L"Unknown argument \"\""},
        {L"/", L"Unknown argument \"/\""},
        {L"/shutdown", L"\"/shutdown\" needs a time or a condition: /now, /in, /at, /closed, "
                       L"/cpu-below, /net-below or /away"},
        {L"/shutdown /soon", L"Unexpected argument \"/soon\": \"/shutdown\" takes /now, /in, /at, "
                             L"/closed, /cpu-below, /net-below or /away"},
        {L"/shutdown /graceful /now", L"Unexpected argument \"/graceful\": \"/shutdown\" takes "
                                      L"/now, /in, /at, /closed, /cpu-below, /net-below or /away"},
        {L"/shutdown /now /graceful /graceful", L"Unexpected argument \"/graceful\""},
        {L"/shutdown /now /in 5", L"Unexpected argument \"/in\""},
        {L"/status now", L"Unexpected argument \"now\""},
        {L"/cancel /cancel", L"Unexpected argument \"/cancel\""},
        {L"/? /status", L"Unexpected argument \"/status\""},
        {L"/logoff", L"\"/logoff\" needs /now: log off runs only at once"},
        {L"/logoff /in 5", L"Unexpected argument \"/in\": log off runs only at once, with /now"},
        // Minutes, wherever they are asked for.
        {L"/shutdown /in", L"\"/in\" needs a number of minutes"},
        {L"/shutdown -in", L"\"-in\" needs a number of minutes"},
        {L"/shutdown /in 0", std::wstring(L"\"/in 0\": ") + minutesRule},
        {L"/shutdown /in -5", std::wstring(L"\"/in -5\": ") + minutesRule},
        {L"/shutdown /in 2147483648", std::wstring(L"\"/in 2147483648\": ") + minutesRule},
        {L"/shutdown /in $FFFFFFFF", std::wstring(L"\"/in $FFFFFFFF\": ") + minutesRule},
        {L"/shutdown /in 1.5", std::wstring(L"\"/in 1.5\": ") + minutesRule},
        {L"/shutdown /in 5min", std::wstring(L"\"/in 5min\": ") + minutesRule},
        {L"/shutdown /in /graceful", std::wstring(L"\"/in /graceful\": ") + minutesRule},
        {L"/postpone", L"\"/postpone\" needs a number of minutes"},
        {L"/postpone ten", std::wstring(L"\"/postpone ten\": ") + minutesRule},
        {L"/shutdown /away 0", std::wstring(L"\"/away 0\": ") + minutesRule},
        {L"/restart /closed a.exe /wait", L"\"/wait\" needs a number of minutes"},
        {L"/restart /closed a.exe /wait -1", std::wstring(L"\"/wait -1\": ") + minutesRule},
        // Times and dates.
        {L"/shutdown /at", L"\"/at\" needs a time HH:MM or a date YYYY-MM-DD and a time"},
        {L"/shutdown /at 24:00", L"\"/at 24:00\": the time must be HH:MM, 24-hour, 00:00 to 23:59"},
        {L"/shutdown /at 10:60", L"\"/at 10:60\": the time must be HH:MM, 24-hour, 00:00 to 23:59"},
        {L"/shutdown /at 10:5", L"\"/at 10:5\": the time must be HH:MM, 24-hour, 00:00 to 23:59"},
        {L"/shutdown /at 010:05",
         L"\"/at 010:05\": the time must be HH:MM, 24-hour, 00:00 to 23:59"},
        {L"/shutdown /at 10pm", L"\"/at 10pm\": the time must be HH:MM, 24-hour, 00:00 to 23:59"},
        {L"/shutdown /at \"10:30 PM\"",
         L"\"/at 10:30 PM\": the time must be HH:MM, 24-hour, 00:00 to 23:59"},
        {L"/shutdown /at \uFF11:30",
         L"\"/at \uFF11:30\": the time must be HH:MM, 24-hour, 00:00 to 23:59"},
        {L"/shutdown /at 2026-02-29 10:00", L"\"/at 2026-02-29\": the date must be YYYY-MM-DD, a "
                                            L"day from 0001-01-01 to 9999-12-31"},
        {L"/shutdown /at 0000-01-01 10:00", L"\"/at 0000-01-01\": the date must be YYYY-MM-DD, a "
                                            L"day from 0001-01-01 to 9999-12-31"},
        {L"/shutdown /at 2026-1-5 10:00", L"\"/at 2026-1-5\": the date must be YYYY-MM-DD, a day "
                                          L"from 0001-01-01 to 9999-12-31"},
        {L"/shutdown /at 2026-12-24", L"\"/at 2026-12-24\" needs a time HH:MM after the date"},
        {L"/shutdown /at 2026-12-24 7", L"\"/at 2026-12-24 7\": the time must be HH:MM, 24-hour, "
                                        L"00:00 to 23:59"},
        {L"/shutdown /at 22:30 2026-12-24", L"Unexpected argument \"2026-12-24\""},
        // Programs.
        {L"/restart /closed", L"\"/closed\" needs name.exe, a full path or a process id"},
        {L"/restart /closed blender",
         L"\"/closed blender\": name the program as name.exe, a full path or a process id"},
        {L"/restart /closed .exe",
         L"\"/closed .exe\": name the program as name.exe, a full path or a process id"},
        {L"/restart /closed bin\\x.exe",
         L"\"/closed bin\\x.exe\": name the program as name.exe, a full path or a process id"},
        {L"/restart /closed C:\\tools\\",
         L"\"/closed C:\\tools\\\": name the program as name.exe, a full path or a process id"},
        {L"/restart /closed C:x.exe",
         L"\"/closed C:x.exe\": name the program as name.exe, a full path or a process id"},
        {L"/restart /closed \\\\server\\x.exe",
         L"\"/closed \\\\server\\x.exe\": name the program as name.exe, a full path or a process "
         L"id"},
        {L"/restart /closed \"C:\\a|b.exe\"",
         L"\"/closed C:\\a|b.exe\": name the program as name.exe, a full path or a process id"},
        {L"/restart /closed 0",
         L"\"/closed 0\": name the program as name.exe, a full path or a process id"},
        {L"/restart /closed 4294967296",
         L"\"/closed 4294967296\": name the program as name.exe, a full path or a process id"},
        // Thresholds.
        {L"/hibernate /cpu-below", L"\"/cpu-below\" needs a percent"},
        {L"/hibernate /cpu-below 0 /for 5",
         L"\"/cpu-below 0\": the percent must be a whole number from 1 to 100"},
        {L"/hibernate /cpu-below 101 /for 5",
         L"\"/cpu-below 101\": the percent must be a whole number from 1 to 100"},
        {L"/hibernate /cpu-below 5% /for 5",
         L"\"/cpu-below 5%\": the percent must be a whole number from 1 to 100"},
        {L"/hibernate /cpu-below 5", L"\"/cpu-below 5\" needs /for <minutes> after it"},
        {L"/hibernate /cpu-below 5 /in 5", L"\"/cpu-below 5\" needs /for <minutes> after it"},
        {L"/hibernate /cpu-below 5 /for", L"\"/for\" needs a number of minutes"},
        {L"/hibernate /net-below 10000001 /for 5",
         L"\"/net-below 10000001\": the rate must be a whole number of KB/s from 1 to 10000000"},
        {L"/hibernate /net-below 0x10 /for 5",
         L"\"/net-below 0x10\": the rate must be a whole number of KB/s from 1 to 10000000"},
        {L"/hibernate /net-below 5 /for 0", std::wstring(L"\"/for 0\": ") + minutesRule},
        // Lock and display off close no program.
        {L"/lock /now /graceful", L"\"/graceful\" is not for \"/lock\": it closes no program"},
        {L"/DISPLAYOFF /in 5 -Graceful",
         L"\"-Graceful\" is not for \"/DISPLAYOFF\": it closes no program"},
        {L"/lock", L"\"/lock\" needs a time or a condition: /now, /in, /at, /closed, "
                   L"/cpu-below, /net-below or /away"},
        // The program run first.
        {L"/shutdown /in 5 /first", L"\"/first\" needs the program to run first: \"/first\" "
                                    L"\"<command line>\""},
        {L"/shutdown /in 5 /first \"\"", L"\"/first\" needs the program to run first: \"/first\" "
                                         L"\"<command line>\""},
        {L"/shutdown /in 5 /first backup.exe",
         L"\"/first backup.exe\": The program to run first must start with its full path, in "
         L"double quotes where it holds blanks (\"C:\\Tools\\backup.exe\" /quiet)"},
        {L"/shutdown /in 5 /first \"bin\\b.exe /q\"",
         L"\"/first bin\\b.exe /q\": The program to run first must start with its full path, in "
         L"double quotes where it holds blanks (\"C:\\Tools\\backup.exe\" /quiet)"},
        {L"/shutdown /in 5 /first C:\\b.exe /q",
         L"Unexpected argument \"/q\": \"/first\" and its command line come last"},
        {L"/shutdown /in 5 /first C:\\b.exe /graceful",
         L"Unexpected argument \"/graceful\": \"/first\" and its command line come last"},
        {L"/shutdown /first C:\\b.exe",
         L"Unexpected argument \"/first\": \"/shutdown\" takes "
         L"/now, /in, /at, /closed, /cpu-below, /net-below or /away"},
    };
    // EXPECT_EQ goes on past a failing case, so one run lists every wrong message along with its
    // arguments.
    for (const auto& c : cases)
        EXPECT_EQ(Parsed(c.args), L"error: " + c.message)
            << testing::PrintToString(std::wstring(c.args));
}

// BadArgumentsText is expected to give the message, a full stop, a blank line in CRLF form and
// then the whole usage. The find checks make sure the usage names the CPU condition, the lock and
// display-off form, and /first.
TEST(CommandParser, ABadArgumentIsFollowedByTheUsage) {
    const auto result = ParseCommandLine(L"zelvora.exe /foo");
    // std::get throws if the parse succeeded, and gtest reports that as a failure of this test.
    const std::wstring text = BadArgumentsText(std::get<CommandLineError>(result));
    EXPECT_EQ(text, L"Unknown argument \"/foo\".\r\n\r\n" + UsageText());
    EXPECT_NE(UsageText().find(L"/cpu-below <percent> /for <minutes>"), std::wstring::npos);
    EXPECT_NE(UsageText().find(L"/lock|/displayoff <when>"), std::wstring::npos);
    EXPECT_NE(UsageText().find(L"/first \"<command line>\""), std::wstring::npos);
}

/*
 * Turns a command line into a TScriptCommand, or into a CommandLineError carrying the user's
 * message. Parser walks the split arguments with one cursor: the first argument names the verb,
 * and an action then takes a when switch and its values, then an optional /graceful, then an
 * optional /first, in that order. Anything left over is refused. Every problem is thrown as a
 * Failure from deep in the walk and becomes a CommandLineError only in ParseCommandLine. /first
 * alone reads the raw line, since the run time's splitting keeps no backslash escapes.
 */
#include "CommandParser.h"

#include "ActionCodes.h"
#include "CommandLine.h"
#include "CommandValues.h"
#include "DateTime.h"
#include "ProgramLine.h"
#include "ScheduleControlRules.h"
#include "ScheduleInput.h"

#include <optional>
#include <vector>

namespace {

// Listed where an action lacks its when switch or is given an unknown one.
constexpr wchar_t WhenChoices[] = L"/now, /in, /at, /closed, /cpu-below, /net-below or /away";

// The name of a switch in lower case (a to z only), without its '/' or '-'; empty when the
// argument is no switch.
std::optional<std::wstring> SwitchName(const std::wstring& arg) {
    // A lone '/' or '-' is no switch. Example: "-CPU-Below" gives "cpu-below", and "5" gives none.
    if (arg.size() < 2 || (arg[0] != L'/' && arg[0] != L'-'))
        return std::nullopt;
    std::wstring name = arg.substr(1);
    for (auto& c : name) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return name;
}

std::wstring Quoted(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

// Thrown anywhere in Parser and caught only in ParseCommandLine, so each check can stop parsing at
// once.
struct Failure {
    std::wstring Message;
};

class Parser {
public:
    // args holds the arguments after the program name; line is the whole command line, kept for
    // /first.
    Parser(std::vector<std::wstring> args, std::wstring_view line)
        : args_(std::move(args)), line_(line) {}

    TScriptCommand Parse() {
        // ParseCommandLine builds a Parser only when there is an argument, so this read is in
        // range. An argument that is no switch gets the empty name and ends as an unknown
        // argument.
        const std::wstring& first = Next();
        const auto name = SwitchName(first).value_or(L"");
        TScriptCommand c;
        if (name == L"?") {
            c.Verb = CommandVerb::Usage;
        } else if (name == L"cancel") {
            c.Verb = CommandVerb::Cancel;
        } else if (name == L"status") {
            c.Verb = CommandVerb::Status;
        } else if (name == L"postpone") {
            c.Verb = CommandVerb::Postpone;
            c.Minutes = Minutes(first);
        } else if (name == L"logoff") {
            c.Verb = CommandVerb::Act;
            c.Action = ActionLogOff;
            // Log off accepts /now and nothing else in its place, so a missing or different when
            // switch gets its own message.
            if (AtEnd())
                throw Failure{Quoted(first) + L" needs /now: log off runs only at once"};
            const std::wstring& when = Next();
            if (SwitchName(when) != L"now")
                throw Failure{L"Unexpected argument " + Quoted(when) +
                              L": log off runs only at once, with /now"};
            c.When = WhenKind::Now;
            Graceful(c);
            First(c);
        } else if (const auto action = ActionNamed(name)) {
            c.Verb = CommandVerb::Act;
            c.Action = *action;
            When(c, first);
            // Lock and display off close no program: there is nothing to let save.
            if (ClosesNoProgram(c.Action) && !AtEnd() && SwitchName(args_[at_]) == L"graceful")
                throw Failure{Quoted(args_[at_]) + L" is not for " + Quoted(first) +
                              L": it closes no program"};
            Graceful(c);
            First(c);
        } else if (name == L"auto") {
            // Reached by a form such as -auto, which IsAutoStart does not match, since it compares
            // with /AUTO exactly after upper-casing.
            throw Failure{L"Unknown argument " + Quoted(first) + L": the start switch is /AUTO"};
        } else {
            throw Failure{L"Unknown argument " + Quoted(first)};
        }
        // Each branch leaves at_ after what it used, so any argument still unread is named in the
        // error.
        if (!AtEnd())
            throw Failure{L"Unexpected argument " + Quoted(args_[at_])};
        return c;
    }

private:
    std::vector<std::wstring> args_;
    std::wstring_view line_;
    // Index in args_ of the next argument to read.
    std::size_t at_ = 0;

    bool AtEnd() const { return at_ == args_.size(); }
    // Callers test AtEnd first or go through Value, which does.
    const std::wstring& Next() { return args_[at_++]; }

    static std::optional<std::uint8_t> ActionNamed(const std::wstring& name) {
        if (name == L"shutdown")
            return ActionTurnOff;
        if (name == L"restart")
            return ActionRestart;
        if (name == L"standby")
            return ActionStandby;
        if (name == L"hibernate")
            return ActionHibernate;
        if (name == L"lock")
            return ActionLock;
        if (name == L"displayoff")
            return ActionDisplayOff;
        return std::nullopt;
    }

    // Standby and hibernate take /graceful as they always did, though it changes nothing there.
    static bool ClosesNoProgram(std::uint8_t action) {
        return action == ActionLock || action == ActionDisplayOff;
    }

    // The value after a switch; what it needs is named when it is missing.
    const std::wstring& Value(const std::wstring& sw, const wchar_t* what) {
        if (AtEnd())
            throw Failure{Quoted(sw) + L" needs " + what};
        return Next();
    }

    std::int64_t Minutes(const std::wstring& sw) {
        const std::wstring& value = Value(sw, L"a number of minutes");
        const auto minutes = TryMinutesFromText(value);
        if (!minutes)
            throw Failure{Quoted(sw + L" " + value) + L": " + CommandMinutesRule};
        return *minutes;
    }

    // "/wait <minutes>": 0 acts as soon as the program is seen closed, as the window allows.
    std::int64_t WaitMinutes(const std::wstring& sw) {
        const std::wstring& value = Value(sw, L"a number of minutes");
        const auto minutes = TryWaitMinutesFromText(value, rsProgramCloses);
        if (!minutes)
            throw Failure{Quoted(sw + L" " + value) + L": " + CommandMinutesRule};
        return *minutes;
    }

    // "/for <minutes>" after a rate.
    std::int64_t ForMinutes(const std::wstring& condition) {
        // /for must come right after the rate, with no other switch between them.
        if (AtEnd() || SwitchName(args_[at_]) != L"for")
            throw Failure{Quoted(condition) + L" needs /for <minutes> after it"};
        return Minutes(Next());
    }

    void When(TScriptCommand& c, const std::wstring& action) {
        if (AtEnd())
            throw Failure{Quoted(action) + L" needs a time or a condition: " + WhenChoices};
        const std::wstring& sw = Next();
        const auto name = SwitchName(sw).value_or(L"");
        if (name == L"now") {
            c.When = WhenKind::Now;
        } else if (name == L"in") {
            c.When = WhenKind::In;
            c.Minutes = Minutes(sw);
        } else if (name == L"at") {
            At(c, sw);
        } else if (name == L"closed") {
            c.When = WhenKind::Closed;
            const std::wstring& value = Value(sw, L"name.exe, a full path or a process id");
            const auto program = ReadProgram(value);
            if (!program)
                throw Failure{Quoted(sw + L" " + value) +
                              L": name the program as name.exe, a full path or a process id"};
            c.ProcessId = program->ProcessId;
            c.Program = program->Program;
            // /wait is taken only straight after the program; anywhere else it is left for the
            // trailing-argument check.
            if (!AtEnd() && SwitchName(args_[at_]) == L"wait")
                c.WaitMinutes = WaitMinutes(Next());
        } else if (name == L"cpu-below") {
            c.When = WhenKind::CpuBelow;
            c.Threshold = Number(sw, L"a percent", 1, MaxCpuPercent, CpuPercentRule);
            // args_[at_ - 1] is the rate that Number just read, so the message reads like
            // "/cpu-below 5" needs /for <minutes> after it.
            c.Minutes = ForMinutes(sw + L" " + args_[at_ - 1]);
        } else if (name == L"net-below") {
            c.When = WhenKind::NetBelow;
            c.Threshold = Number(sw, L"a rate in KB/s", 1, MaxNetKBps, NetKBpsRule);
            c.Minutes = ForMinutes(sw + L" " + args_[at_ - 1]);
        } else if (name == L"away") {
            c.When = WhenKind::Away;
            c.Minutes = Minutes(sw);
        } else {
            throw Failure{L"Unexpected argument " + Quoted(sw) + L": " + Quoted(action) +
                          L" takes " + WhenChoices};
        }
    }

    std::uint32_t Number(const std::wstring& sw, const wchar_t* what, std::uint32_t low,
                         std::uint32_t high, const wchar_t* rule) {
        const std::wstring& value = Value(sw, what);
        const auto number = ReadWholeNumber(value, low, high);
        if (!number)
            throw Failure{Quoted(sw + L" " + value) + L": " + rule};
        return *number;
    }

    void At(TScriptCommand& c, const std::wstring& sw) {
        const std::wstring& value = Value(sw, L"a time HH:MM or a date YYYY-MM-DD and a time");
        std::wstring shown = sw + L" " + value;
        // A dash means a date, which then needs the time as a second argument. "/at 2030-01-05
        // 07:30" uses two arguments, and "/at 07:30" uses one.
        if (value.find(L'-') != std::wstring::npos) {
            const auto date = ReadCalendarDate(value);
            if (!date)
                throw Failure{
                    Quoted(shown) +
                    L": the date must be YYYY-MM-DD, a day from 0001-01-01 to 9999-12-31"};
            if (AtEnd())
                throw Failure{Quoted(shown) + L" needs a time HH:MM after the date"};
            // The time joins the shown text before Next consumes it, so a bad time is quoted
            // together with the date and switch it follows.
            shown += L" " + args_[at_];
            c.When = WhenKind::AtDate;
            c.Year = date->Year;
            c.Month = date->Month;
            c.Day = date->Day;
            ClockAt(c, Next(), shown);
        } else {
            c.When = WhenKind::AtTime;
            ClockAt(c, value, shown);
        }
    }

    static void ClockAt(TScriptCommand& c, const std::wstring& value, const std::wstring& shown) {
        const auto time = ReadClockTime(value);
        if (!time)
            throw Failure{Quoted(shown) + L": the time must be HH:MM, 24-hour, 00:00 to 23:59"};
        c.Hour = time->Hour;
        c.Minute = time->Minute;
    }

    // "/first <command line>", last: the rest of the line is one argument as Windows' own
    // rules read it, so a path in quotes can travel inside the quoted line.
    void First(TScriptCommand& c) {
        if (AtEnd() || SwitchName(args_[at_]) != L"first")
            return;
        const std::wstring sw = Next();
        std::wstring_view rest;
        // args_ lacks the program name, so at_ + 1 arguments of the raw line are skipped to land
        // just after /first. Example: for prog /lock /now /first "x", at_ is 3, and the text after
        // /first is read.
        const auto value = ReadWindowsArgument(TextAfterArguments(line_, at_ + 1), &rest);
        // An empty quoted value, such as /first "", is refused like a missing one.
        if (!value || value->empty())
            throw Failure{Quoted(sw) + L" needs the program to run first: " + Quoted(sw) +
                          L" \"<command line>\""};
        if (const auto refusal = ProgramLineRefusal(*value))
            throw Failure{Quoted(sw + L" " + *value) + L": " + *refusal};
        // Text left after the command line is refused, not dropped.
        if (const auto after = ReadWindowsArgument(rest, nullptr))
            throw Failure{L"Unexpected argument " + Quoted(*after) + L": " + Quoted(sw) +
                          L" and its command line come last"};
        c.First = *value;
        // The split arguments after /first describe the same text that was read here from line_.
        // All of them are marked used, so Parse's final check passes.
        at_ = args_.size();
    }

    void Graceful(TScriptCommand& c) {
        // Optional; only its own position, after the when switch and its values, counts.
        if (!AtEnd() && SwitchName(args_[at_]) == L"graceful") {
            ++at_;
            c.Graceful = true;
        }
    }
};

} // namespace

std::variant<TScriptCommand, CommandLineError> ParseCommandLine(std::wstring_view commandLine) {
    std::vector<std::wstring> args = CommandArguments(commandLine);
    TScriptCommand command;
    // No argument: the command keeps every field at its initial value.
    if (args.empty())
        return command;
    // Checked before parsing: a line whose first argument is /AUTO in any letter case starts the
    // program, and the rest of the line is not read.
    if (IsAutoStart(commandLine)) {
        command.Verb = CommandVerb::AutoStart;
        return command;
    }
    try {
        // A Failure carries the whole message; the arguments after the bad one are not checked.
        return Parser(std::move(args), commandLine).Parse();
    } catch (const Failure& failure) {
        return CommandLineError{failure.Message};
    }
}

// Lines end in CR LF. The ranges and exit codes stated here are written out by hand, not taken
// from the constants that enforce them.
std::wstring UsageText() {
    return L"Usage:\r\n"
           L"  zelvora [/AUTO]                    start, or show the running copy\r\n"
           L"  zelvora /logoff /now [/graceful] [/first ...]   log off at once\r\n"
           L"  zelvora /shutdown|/restart|/standby|/hibernate <when> [/graceful] [/first ...]\r\n"
           L"  zelvora /lock|/displayoff <when> [/first ...]\r\n"
           L"    <when>:  /now                          at once, without a warning\r\n"
           L"             /in <minutes>                 minutes from now\r\n"
           L"             /at <HH:MM>                   today at that time, or tomorrow once it "
           L"has passed (24-hour)\r\n"
           L"             /at <YYYY-MM-DD> <HH:MM>      on that date\r\n"
           L"             /closed <name.exe|full path|process id> [/wait <minutes>]\r\n"
           L"             /cpu-below <percent> /for <minutes>\r\n"
           L"             /net-below <KB/s> /for <minutes>\r\n"
           L"             /away <minutes>\r\n"
           L"    /graceful: let programs save first (turn off, restart, log off)\r\n"
           L"    /first \"<command line>\", last: run that program (its full path) first; the "
           L"action\r\n"
           L"      follows when it ends, or when Job Schedule's \"wait up to\" minutes are up\r\n"
           L"  zelvora /postpone <minutes>        move the armed action later\r\n"
           L"  zelvora /cancel                    disarm, as Abort does\r\n"
           L"  zelvora /status                    say what is armed and when\r\n"
           L"  zelvora /?                         this text\r\n"
           L"Switches may start with '-' in place of '/', in any letter case. Minutes are whole "
           L"numbers from 1 to 2147483647, a percent from 1 to 100, a rate from 1 to 10000000 "
           L"KB/s.\r\n"
           L"Exit codes: 0 done or armed, 1 nothing is armed, 2 bad arguments, 3 the action is not "
           L"available on this computer, 4 the running copy could not be reached.\r\n";
}

// The error message, a period, a blank line, then the full usage.
std::wstring BadArgumentsText(const CommandLineError& error) {
    return error.Message + L".\r\n\r\n" + UsageText();
}

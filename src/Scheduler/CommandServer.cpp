/*
 * Turns a decoded script command into a reply, acting on the Scheduler model directly.
 * RunScriptCommand picks a handler by verb, and each handler returns a TCommandReply made of a
 * code and a text. Only an Act for an action at once also returns work in Then, which runs
 * ActAfter after the reply has gone; every other path leaves Then empty. A scheduled Act copies
 * the current settings, puts the command's schedule into the copy and passes it through
 * model.Apply, so the user's own checks hold, and a UserError comes back as a ceNothingArmed
 * reply.
 */
#include "CommandServer.h"

#include "ErrorText.h"
#include "IsoText.h"
#include "NumberText.h"
#include "RunningPrograms.h"
#include "UserError.h"

#include <algorithm>

namespace {

constexpr wchar_t NothingArmed[] = L"Nothing is armed.";

// Turns a wait kind into its relative-start code. Every kind not listed here, the user-away wait
// among them, starts on rsUserAway.
int WaitStart(WhenKind when) {
    switch (when) {
    case WhenKind::Closed:
        return rsProgramCloses;
    case WhenKind::CpuBelow:
        return rsProcessorIdle;
    case WhenKind::NetBelow:
        return rsDownloadsFinish;
    default:
        return rsUserAway;
    }
}

// The program a "/closed" names: a full path, or the file name of a running one. A process id
// is waited for by itself (with what it starts); its path only names it in the hint.
std::wstring ProgramToWaitFor(const TScriptCommand& c) {
    if (c.ProcessId != 0)
        return ImagePath(c.ProcessId);
    if (c.Program.find_first_of(L"\\/") != std::wstring::npos)
        return c.Program;
    // The file name is compared ordinally and without regard to case. The first running match
    // wins, and an empty result means no program of that name is running.
    for (const RunningProgram& program : ListRunningPrograms()) {
        if (CompareStringOrdinal(program.Name.c_str(), -1, c.Program.c_str(), -1, TRUE) ==
            CSTR_EQUAL)
            return program.Path;
    }
    return {};
}

TCommandReply Status(const Scheduler& model) {
    const std::wstring failure =
        model.LastFailure().empty() ? L"" : ErrorBoxText(model.LastFailure()) + L"\n";
    // The last failure, if there is one, comes before the "nothing armed" text. A run-first
    // program still counts as something to report.
    if (!model.Armed() && !model.RunningFirst())
        return {ceNothingArmed, failure + NothingArmed};
    return {ceDone, ErrorBoxText(model.StatusText(std::wstring::npos))};
}

TCommandReply Cancel(Scheduler& model) {
    // These are read before Cancel, because Cancel clears the countdown and the run-first program,
    // and the reply depends on which one was there.
    const bool counting = model.WarningOpen();
    const bool running = model.RunningFirst();
    if (!model.Cancel())
        return {ceNothingArmed, NothingArmed};
    if (running)
        return {ceDone, L"The action is cancelled; the program run first goes on."};
    return {ceDone, counting ? L"The countdown is aborted." : L"The schedule is disarmed."};
}

TCommandReply Postpone(Scheduler& model, std::int64_t minutes) {
    if (!model.Armed())
        return {ceNothingArmed, NothingArmed};
    // The count is clamped to MaxMinutes before it is narrowed to int, so a huge count cannot wrap
    // to a negative or small value.
    const int moved = static_cast<int>(std::min<std::int64_t>(minutes, MaxMinutes));
    if (!model.Postpone(moved))
        return {ceNothingArmed,
                L"Nothing is due yet: a wait for work to end can be postponed once its work is "
                L"done."};
    return Status(model);
}

CommandOutcome Act(Scheduler& model, const TScriptCommand& c) {
    const std::wstring name = ActionName(c.Action);
    // Log off is no item of the list: it only runs at once.
    if (!model.Offers(c.Action) && !(c.Action == ActionLogOff && c.When == WhenKind::Now))
        return {{ceNotAvailable, name + L" is not available on this computer."}, {}};
    if (c.When == WhenKind::Now) {
        // Runs once the answer is on its way, as the tray menu runs it; a failure shows in
        // the error box there.
        const std::uint8_t code = c.Action;
        const bool graceful = c.Graceful;
        // The run-first line and the action are both checked here, so a refusal is answered at
        // once instead of surfacing later in the tray's error box.
        if (const auto refusal = c.First.empty() ? std::nullopt : ProgramLineRefusal(c.First))
            return {{ceBadArguments, ErrorBoxText(*refusal)}, {}};
        if (std::wstring refused = model.ActionRefusal(code); !refused.empty())
            return {{ceNotAvailable, std::move(refused)}, {}};
        // The deferred work captures copies of the code, the graceful flag and the line, so it
        // does not depend on the command. It takes the model by reference, so the model must
        // outlive Then.
        return {
            {ceDone, c.First.empty()
                         ? name + L" now."
                         : name + L" after running " + ReadProgramLine(c.First)->Name + L" first."},
            [&model, code, graceful, first = c.First] { model.ActAfter(first, code, graceful); }};
    }
    // The countdown has the due time in hand; the user cannot Apply under it either.
    if (model.WarningOpen())
        return {{ceNotAvailable, L"A countdown is open: abort it with /cancel first."}, {}};

    const IClock& clock = *model.Services().Clock;
    const TDateTime now = clock.Now();
    TSettings wanted = model.Settings();
    wanted.Action = c.Action;
    TScheduleInput& in = wanted.Schedule;
    // Cleared so that a process id from an earlier wait is not carried into a schedule that is not
    // a "/closed" wait.
    in.ProgramProcessId = 0;
    if (c.When == WhenKind::AtTime || c.When == WhenKind::AtDate) {
        // An invalid time becomes midnight, and an invalid date becomes day 0, which has passed
        // and is refused. For "/at 08:00" at 09:15, today's 08:00 has passed, so day moves to
        // tomorrow. A given date is never rolled forward.
        const TDateTime time = TryEncodeTime(c.Hour, c.Minute, 0, 0).value_or(0);
        TDateTime day = DateOf(now);
        if (c.When == WhenKind::AtDate)
            day = TryEncodeDate(c.Year, c.Month, c.Day).value_or(0);
        else if (day + time <= now)
            day += 1;
        const TDateTime at = day + time;
        if (at <= now)
            return {{ceBadArguments, L"\"/at " + IsoDateText(at) + L" " +
                                         IsoTimeText(at).substr(0, 5) +
                                         L"\" has passed: nothing is changed."},
                    {}};
        in.ScheduleType = skDate;
        in.SpecificDate = day;
        in.SpecificTime = time;
    } else if (c.When == WhenKind::In) {
        in.ScheduleType = skRelative;
        in.RelativeAction = rsNow;
        in.RelativeTime = DecimalText(c.Minutes);
    } else {
        in.ScheduleType = skRelative;
        in.RelativeAction = WaitStart(c.When);
        // "/closed" counts its grace minutes from WaitMinutes, and the other waits use Minutes.
        in.RelativeTime = DecimalText(c.When == WhenKind::Closed ? c.WaitMinutes : c.Minutes);
        if (c.When == WhenKind::CpuBelow)
            in.CpuPercentBelow = static_cast<int>(c.Threshold);
        else if (c.When == WhenKind::NetBelow)
            in.NetKBpsBelow = static_cast<int>(c.Threshold);
        else if (c.When == WhenKind::Closed) {
            in.ProgramPath = ProgramToWaitFor(c);
            // A named program that is not running is refused. A process id always goes through,
            // even with no path found.
            if (in.ProgramPath.empty() && c.ProcessId == 0)
                return {{ceBadArguments,
                         L"\"/closed " + (c.ProcessId ? DecimalText(c.ProcessId) : c.Program) +
                             L"\" is not running, so there is nothing to wait for."},
                        {}};
            in.ProgramProcessId = c.ProcessId;
        }
    }
    std::optional<std::wstring> notice;
    try {
        notice = model.Apply(wanted, c.Graceful, c.First);
    } catch (const UserError& e) {
        return {{ceNothingArmed, ErrorBoxText(e.Message())}, {}};
    }
    // The reply is the status after the change, followed by any notice Apply raised.
    TCommandReply reply = Status(model);
    if (notice)
        reply.Text += L"\r\n" + ErrorBoxText(*notice);
    return {reply, {}};
}

} // namespace

CommandOutcome RunScriptCommand(Scheduler& model, const TScriptCommand& command) {
    switch (command.Verb) {
    case CommandVerb::Status:
        return {Status(model), {}};
    case CommandVerb::Cancel:
        return {Cancel(model), {}};
    case CommandVerb::Act:
        return Act(model, command);
    case CommandVerb::Postpone:
        return {Postpone(model, command.Minutes), {}};
    default:
        // Nothing else travels; the message decoder refuses it.
        return {{ceBadArguments, L"This command is not taken by the running copy."}, {}};
    }
}

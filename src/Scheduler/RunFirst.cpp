// The program run before an action: started when the countdown ends, the action following when
// it ends or its minutes are up. The view's timer looks at it; nothing waits for it.
#include "Scheduler.h"

#include "NumberText.h"
#include "SystemErrorText.h"
#include "UserError.h"

namespace {

constexpr std::int64_t MsPerMinute = 60000;

// Uses the system's own text for the error, or "System error N." when there is none. An error of 0
// means the line gave no full path.
std::wstring StartRefusal(std::uint32_t error) {
    std::wstring reason = error != 0 ? SystemErrorText(error) : std::wstring();
    if (reason.empty())
        reason = error != 0 ? L"System error " + DecimalText(error) + L"."
                            : L"It names no program by its full path.";
    return reason;
}

} // namespace

// With no program, the action runs at once. Otherwise any earlier program's wait is dropped first.
// If the start fails, RunFirstMustSucceed holds the action back with a failure report; without it,
// a balloon warns and the action runs anyway.
void Scheduler::ActAfter(const std::wstring& first, std::uint8_t Code, bool Graceful) {
    if (first.empty()) {
        ExecuteScheduled(Code, Graceful);
        return;
    }
    DropFirst();
    const std::optional<ProgramLine> program = ReadProgramLine(first);
    ProgramStart started;
    if (program && services_.Programs)
        started = services_.Programs->Start(*program, first);
    const bool mustSucceed = settings_.RunFirstMustSucceed;
    if (!started.Program) {
        const std::wstring name = program ? program->Name : first;
        const std::wstring why = StartRefusal(started.Error);
        if (mustSucceed) {
            ReportFailure(name + L" could not be started, so " + ActionName(Code) +
                          L" is held back. " + why);
            return;
        }
        if (view_)
            view_->Balloon(L"Warning", name + L" could not be started. " + why);
        ExecuteScheduled(Code, Graceful);
        return;
    }
    // The deadline is measured on the elapsed clock. With 5 run-first minutes, UntilMs is the
    // elapsed time now plus 300000.
    first_ = FirstProgram{std::move(started.Program),
                          program->Name,
                          Code,
                          Graceful,
                          mustSucceed,
                          services_.Clock->ElapsedMs() + settings_.RunFirstMinutes * MsPerMinute};
    UpdateWake();
    if (view_)
        view_->ScheduleShown();
}

// Needs first_ to be set. It returns while the program still runs and its deadline is not reached.
void Scheduler::LookAtFirst() {
    const std::optional<std::uint32_t> code = first_->Program->ExitCode();
    if (!code && services_.Clock->ElapsedMs() < first_->UntilMs)
        return;
    // Taken out and cleared before the action runs, so the wake state and the view no longer show
    // a pending program.
    FirstProgram done = std::move(*first_);
    first_.reset();
    UpdateWake();
    if (view_)
        view_->ScheduleShown();
    // Only a non-zero exit code with must-succeed holds the action back. A deadline reached while
    // the program still runs lets the action go ahead.
    if (code && *code != 0 && done.MustSucceed) {
        ReportFailure(done.Name + L" ended with code " + DecimalText(*code) + L", so " +
                      ActionName(done.Action) + L" is held back.");
        return;
    }
    ExecuteScheduled(done.Action, done.Graceful);
}

// Only the wait is dropped here; the started program keeps running.
void Scheduler::DropFirst() {
    if (!first_)
        return;
    first_.reset();
    UpdateWake();
}

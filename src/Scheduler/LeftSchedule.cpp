// What a copy ended for an upgrade leaves armed, and the new copy takes up.
#include "Scheduler.h"

#include "IsoText.h"
#include "NumberText.h"

namespace {

const std::wstring SectionSettings = L"SETTINGS";
// "wait", or the universal time the action was due ("2026-12-17T22:30:00.250Z"); gone once taken
// up.
const std::wstring LeftArmedKey = L"LeftArmed";
const std::wstring LeftGracefulKey = L"LeftGraceful";
constexpr wchar_t LeftWait[] = L"wait";

// To the millisecond: cut to the second, the new copy would be due up to a second before the
// time the user was told.
std::wstring UtcText(TDateTime utc) {
    return IsoDateText(utc) + L"T" + IsoTimeText(utc) + L"." + PaddedText(DecodeTime(utc).MSec, 3) +
           L"Z";
}

// Also the whole-second form that earlier copies leave.
std::optional<TDateTime> UtcFromText(const std::wstring& text) {
    const bool withMs = text.size() == 24 && text[19] == L'.';
    if ((text.size() != 20 && !withMs) || text[10] != L'T' || text.back() != L'Z')
        return std::nullopt;
    const auto date = IsoTextToDate(std::wstring_view(text).substr(0, 10));
    const auto time = IsoTextToTime(std::wstring_view(text).substr(11, 8));
    if (!date || !time)
        return std::nullopt;
    int ms = 0;
    for (std::size_t i = 20; withMs && i < 23; ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return std::nullopt;
        ms = ms * 10 + (text[i] - L'0');
    }
    return *date + *time + FromMs(ms);
}

} // namespace

void Scheduler::LeaveForUpgrade() noexcept {
    // A weekly schedule comes back through its Run value on its own; a file that could not be
    // read is never written.
    if (!Armed() || !loaded_ || FSchedule.Input().ScheduleType == skWeekly)
        return;
    try {
        const IClock& clock = *services_.Clock;
        std::wstring left;
        if (FSchedule.Waits() && !FSchedule.Due())
            left = LeftWait;
        else if (const auto& due = FSchedule.Due())
            left = UtcText(FromMs(ToMs(clock.UtcNow()) + MsUntilDue(*due, clock)));
        else
            return;
        IniFile ini(GetConfigFileName(), services_.Regional, DecodeDate(clock.Now()).Year,
                    services_.Sleep);
        ini.WriteString(SectionSettings, LeftArmedKey, left);
        ini.WriteBool(SectionSettings, LeftGracefulKey, gracefulOnce_);
        ini.Commit();
    } catch (...) {
        // The copy is ending; what cannot be left behind is lost as it was before.
    }
}

void Scheduler::TakeUpLeftSchedule() {
    if (!loaded_)
        return;
    const IClock& clock = *services_.Clock;
    std::wstring left;
    bool graceful = false;
    {
        IniFile ini(GetConfigFileName(), services_.Regional, DecodeDate(clock.Now()).Year,
                    services_.Sleep);
        left = ini.ReadString(SectionSettings, LeftArmedKey, L"");
        if (left.empty())
            return;
        graceful = ini.ReadBool(SectionSettings, LeftGracefulKey, false);
        // Taken up once: the record goes before anything is armed from it.
        ini.DeleteKey(SectionSettings, LeftArmedKey);
        ini.DeleteKey(SectionSettings, LeftGracefulKey);
        ini.Commit();
    }
    const TScheduleInput& input = settings_.Schedule;
    if (left == LeftWait) {
        if (input.ScheduleType == skRelative && IsWaitStart(input.RelativeAction)) {
            ApplySchedule(input);
            gracefulOnce_ = graceful;
        }
        return;
    }
    const auto dueUtc = UtcFromText(left);
    if (!dueUtc)
        return;
    const std::int64_t leftMs = ToMs(*dueUtc) - ToMs(clock.UtcNow());
    if (leftMs < -LateToleranceMs) {
        ReportMissed(clock.LocalFromUtc(*dueUtc));
        return;
    }
    // Counted on as real time from here, as the ended copy counted it.
    Deadline due;
    due.kind = Deadline::Kind::Elapsed;
    due.elapsedMs = clock.ElapsedMs() + leftMs;
    FSchedule.Apply(input, due, true);
    gracefulOnce_ = graceful;
    ShowSchedule();
}

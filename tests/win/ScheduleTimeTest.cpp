// When the running window acts: real minutes across clock and zone changes, weekly schedules that
// move on, sleep and resume, the wake timer and execution state, refused minute text, and dates
// that survive a change of regional format.
#include "FormFixture.h"
#include "WarningForm.h"

#include <shellapi.h>

#include <deque>

namespace {

// The machine's clock: real time passes; the user may set the clock or change the zone.
class MachineClock : public IClock {
public:
    explicit MachineClock(TDateTime utc) : realMs(ToMs(utc)), bootMs(realMs) {}
    TDateTime Now() const override { return LocalFromUtc(UtcNow()); }
    TDateTime UtcNow() const override { return FromMs(realMs + setMs); }
    std::int64_t ElapsedMs() const override { return realMs - bootMs; }
    TDateTime LocalFromUtc(TDateTime utc) const override { return utc + offsetHours / 24.0; }

    std::int64_t realMs;
    std::int64_t bootMs;
    std::int64_t setMs = 0;
    double offsetHours = 1;
};

constexpr std::int64_t MinuteMs = 60000;
constexpr std::int64_t HourMs = 60 * MinuteMs;

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return *TryEncodeDate(y, mo, d) + *TryEncodeTime(h, mi, s, ms);
}

constexpr wchar_t Refused[] = L"The minutes must be a whole number from 1 to 2147483647.";

} // namespace

class ScheduleWindow : public FormFixture {
protected:
    // Thursday 14 March 2024, 10:00 UTC, 11:00 local.
    std::shared_ptr<MachineClock> machine = std::make_shared<MachineClock>(At(2024, 3, 14, 10));
    std::deque<int> answers;
    // The real moment of each warning, and whether the computer was kept awake under it.
    std::vector<std::int64_t> warnedAt;
    std::vector<bool> awakeWhileWarning;
    int looks = 0;

    FormServices MachineServices(const std::wstring& commandLine = L"zelvora.exe") {
        FormServices s = Services(commandLine);
        s.Clock = machine;
        s.ShowWarning = [this](HWND, const std::wstring&) {
            warnedAt.push_back(machine->realMs);
            awakeWhileWarning.push_back(wake->awake);
            const int answer = answers.empty() ? mrOk : answers.front();
            if (!answers.empty())
                answers.pop_front();
            return answer;
        };
        return s;
    }
    TformOption& CreateOnMachine() { return Create(MachineServices()); }

    void PressApply(TformOption& f) {
        SendMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(f.Button1.Id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(f.Button1.Handle()));
    }
    void ApplyMinutes(TformOption& f, const wchar_t* minutes, int action = 0) {
        f.cboJob.SetItemIndex(action);
        f.rbRelative.SetChecked(true);
        f.cboMinute.SetText(minutes);
        f.cboFrom.SetItemIndex(rsNow);
        PressApply(f);
    }
    void ApplyWeekly(TformOption& f, std::vector<int> days, int hour, int minute) {
        f.rbWeek.SetChecked(true);
        for (int day = 0; day < 7; ++day)
            f.lbWeekDays.SetChecked(day, false);
        for (const int day : days)
            f.lbWeekDays.SetChecked(day, true);
        f.dtWeekTime.SetTime(*TryEncodeTime(hour, minute, 0, 0));
        PressApply(f);
    }

    // Real time passes; the schedule's timer fires at the intervals it asked for.
    void Pass(TformOption& f, std::int64_t ms) {
        const std::int64_t end = machine->realMs + ms;
        while (machine->realMs < end) {
            if (!f.Timer.Enabled()) {
                machine->realMs = end;
                break;
            }
            machine->realMs = std::min(end, machine->realMs + f.Timer.Interval());
            ++looks;
            SendMessageW(f.Handle(), WM_TIMER, f.Timer.Id(), 0);
        }
    }
    // Asleep: no timer fires; then the system announces the resume.
    void SleepFor(TformOption& f, std::int64_t ms) {
        machine->realMs += ms;
        SendMessageW(f.Handle(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    }
};

// "90 minutes from Now" runs 90 real minutes after Apply, whatever happens to the clock or the
// zone meanwhile; the hint follows what the clock shows. The timer wakes at most once a minute
// until the warning is near.
TEST_F(ScheduleWindow, MinutesFromNowAreRealMinutesAcrossClockAndZoneChanges) {
    const struct {
        const char* name;
        std::function<void(MachineClock&)> change;
        TDateTime localActionAfter;
    } rows[] = {
        {"nothing changes", [](MachineClock&) {}, At(2024, 3, 14, 12, 30)},
        {"clock set 2 h forward", [](MachineClock& m) { m.setMs += 2 * HourMs; },
         At(2024, 3, 14, 14, 30)},
        {"clock set 2 h back", [](MachineClock& m) { m.setMs -= 2 * HourMs; },
         At(2024, 3, 14, 10, 30)},
        {"zone Berlin to New York", [](MachineClock& m) { m.offsetHours = -4; },
         At(2024, 3, 14, 7, 30)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        machine = std::make_shared<MachineClock>(At(2024, 3, 14, 10));
        warnedAt.clear();
        power->exitFlags.clear();
        looks = 0;
        auto& f = CreateOnMachine();
        const std::int64_t applied = machine->realMs;
        ApplyMinutes(f, L"90");
        ASSERT_TRUE(f.Timer.Enabled());
        Pass(f, 10 * MinuteMs);
        row.change(*machine);
        SendMessageW(f.Handle(), WM_TIMECHANGE, 0, 0);
        EXPECT_NEAR(f.Model().FActionTime, row.localActionAfter, 1.0 / 86400);
        EXPECT_TRUE(f.NotifyIcon.BalloonHint().empty()) << "nothing missed";
        Pass(f, 80 * MinuteMs);
        ASSERT_EQ(warnedAt.size(), 1u);
        EXPECT_GE(warnedAt[0], applied + 89 * MinuteMs);
        EXPECT_LE(warnedAt[0], applied + 89 * MinuteMs + 1000);
        EXPECT_EQ(power->exitFlags, std::vector<UINT>{EWX_POWEROFF | EWX_FORCE});
        EXPECT_LT(looks, 105) << "a look a minute until the warning is near";
        EXPECT_TRUE(errors->shown.empty()) << testing::PrintToString(errors->Texts());
    }
}

// Every week means every week: armed for the next occurrence after a run, an abort and a miss;
// the Run value stays; Disable stays in force across days until it is undone.
TEST_F(ScheduleWindow, AWeeklyScheduleMovesOnAfterEachWarning) {
    auto& f = CreateOnMachine();
    SetAppliedAction(f, 0);
    ApplyWeekly(f, {3}, 22, 0); // Thursday only, applied on a Thursday
    EXPECT_TRUE(registry.Has(RunKey)) << "every logon, while a day is ticked";
    EXPECT_TRUE(f.Model().FRestartPending);
    EXPECT_TRUE(f.Timer.Enabled());
    EXPECT_EQ(f.Model().FActionTime, At(2024, 3, 14, 22, 0));

    // Runs at 22:00 local (21:00 UTC), then waits for the next Thursday.
    Pass(f, 11 * HourMs);
    ASSERT_EQ(warnedAt.size(), 1u);
    EXPECT_NEAR(static_cast<double>(warnedAt[0]),
                static_cast<double>(ToMs(At(2024, 3, 14, 20, 59))), 1000);
    EXPECT_EQ(power->exitFlags.size(), 1u);
    EXPECT_TRUE(f.Timer.Enabled());
    EXPECT_EQ(f.Model().FActionTime, At(2024, 3, 21, 22, 0));

    // Aborted: that Thursday only.
    answers = {mrAbort};
    Pass(f, 7 * 24 * HourMs);
    EXPECT_EQ(warnedAt.size(), 2u);
    EXPECT_EQ(power->exitFlags.size(), 1u);
    EXPECT_TRUE(f.Timer.Enabled());
    EXPECT_EQ(f.Model().FActionTime, At(2024, 3, 28, 22, 0));

    // Asleep over it: reported as missed on resume, and the next week is armed.
    machine->realMs = ToMs(At(2024, 3, 28, 20, 0));
    SleepFor(f, 2 * HourMs);
    EXPECT_EQ(f.NotifyIcon.BalloonHint(),
              L"The scheduled action was missed: it was due on 3/28/2024 10:00:00 PM.");
    EXPECT_EQ(warnedAt.size(), 2u);
    EXPECT_TRUE(f.Timer.Enabled());
    EXPECT_EQ(f.Model().FActionTime, At(2024, 4, 4, 22, 0));

    // Disabled over two Thursdays, then undone: the next one is armed, nothing reported.
    f.NotifyIcon.SetBalloonHint(L"");
    f.Disable1Click();
    Pass(f, 14 * 24 * HourMs);
    EXPECT_FALSE(f.Timer.Enabled());
    f.Disable1Click();
    EXPECT_TRUE(f.Timer.Enabled());
    EXPECT_EQ(f.Model().FActionTime, At(2024, 4, 18, 22, 0));
    EXPECT_EQ(f.NotifyIcon.BalloonHint(), L"");
    EXPECT_EQ(warnedAt.size(), 2u);
    EXPECT_TRUE(errors->shown.empty()) << testing::PrintToString(errors->Texts());
}

// A wall-clock time keeps its local time through a zone change; the wake timer is aimed again.
// The user's formats followed after WM_SETTINGCHANGE "intl".
TEST_F(ScheduleWindow, TimeAndZoneChangesReArmAWallClockTime) {
    auto& f = CreateOnMachine();
    f.rbDate.SetChecked(true);
    f.cboDate.SetDate(At(2024, 3, 14));
    f.dtDateTime.SetTime(*TryEncodeTime(22, 0, 0, 0));
    PressApply(f);
    ASSERT_TRUE(f.Timer.Enabled());
    ASSERT_TRUE(wake->wakeAt);
    EXPECT_NEAR(*wake->wakeAt, At(2024, 3, 14, 20, 56), 1.0 / 86400) << "three minutes early";

    machine->offsetHours = -4;
    SendMessageW(f.Handle(), WM_TIMECHANGE, 0, 0);
    EXPECT_EQ(f.Model().FActionTime, At(2024, 3, 14, 22, 0));
    ASSERT_TRUE(wake->wakeAt);
    EXPECT_NEAR(*wake->wakeAt, At(2024, 3, 15, 1, 56), 1.0 / 86400);

    regionalNow = RegionalPresets::EnGb();
    SendMessageW(f.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    f.NotifyIconMouseMove();
    EXPECT_EQ(f.NotifyIcon.Hint(), L"Turn Off is scheduled on 14/03/2024 22:00:00 (in 16 h)");

    // The clock set past it by the user: missed, with its balloon.
    machine->setMs = 20 * HourMs;
    SendMessageW(f.Handle(), WM_TIMECHANGE, 0, 0);
    EXPECT_EQ(f.NotifyIcon.BalloonHint(),
              L"The scheduled action was missed: it was due on 14/03/2024 22:00:00.");
    EXPECT_FALSE(f.Timer.Enabled());
    EXPECT_FALSE(wake->wakeAt) << "released with the schedule";
    EXPECT_TRUE(warnedAt.empty());
}

// A wake timer three minutes before the warning while Turn Off, Restart or Hibernate is armed, none
// for Standby; the computer kept awake under the countdown; both released when the schedule ends.
TEST_F(ScheduleWindow, WakeTimerAndExecutionStateFollowTheSchedule) {
    const struct {
        int action;
        bool wakes;
    } rows[] = {{0, true}, {1, true}, {2, false}, {3, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.action);
        wake->wakeAt.reset();
        wake->keepAwake.clear();
        awakeWhileWarning.clear();
        auto& f = CreateOnMachine();
        ApplyMinutes(f, L"90", row.action);
        EXPECT_EQ(wake->wakeAt.has_value(), row.wakes);
        if (row.wakes) {
            EXPECT_NEAR(*wake->wakeAt, FromMs(machine->realMs + 86 * MinuteMs), 1.0 / 86400);
        }
        f.Disable1Click();
        EXPECT_FALSE(wake->wakeAt);
        f.Disable1Click();
        EXPECT_EQ(wake->wakeAt.has_value(), row.wakes);
        Pass(f, 90 * MinuteMs);
        EXPECT_EQ(awakeWhileWarning, std::vector<bool>{true});
        EXPECT_EQ(wake->keepAwake, (std::vector<bool>{true, false}));
        EXPECT_FALSE(wake->wakeAt) << "a schedule from now ends with its action";
    }
}

// Minute text that is no whole number of minutes is refused at Apply, typed or pasted, and
// nothing changes; stored so, it is reported at a logon start and not run.
TEST_F(ScheduleWindow, MinuteTextThatIsNoCountIsRefused) {
    for (const wchar_t* text : {L"", L"90 ", L"1,440", L"1.5", L"0", L"-5", L"99999999999"}) {
        SCOPED_TRACE(testing::Message() << std::wstring(text).size() << " characters");
        errors->shown.clear();
        std::filesystem::remove(SettingsPath());
        auto& f = CreateOnMachine();
        ShowWindow(f.Handle(), SW_SHOW);
        f.rbRelative.SetChecked(true);
        f.cboFrom.SetItemIndex(rsNow);
        // Pasted: the key filter never sees it.
        HWND edit = FindWindowExW(f.cboMinute.Handle(), nullptr, L"Edit", nullptr);
        ASSERT_TRUE(edit);
        SetWindowTextW(edit, L"");
        if (*text) {
            ASSERT_TRUE(OpenClipboard(f.Handle()));
            EmptyClipboard();
            const std::size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
            HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
            memcpy(GlobalLock(memory), text, bytes);
            GlobalUnlock(memory);
            SetClipboardData(CF_UNICODETEXT, memory);
            CloseClipboard();
            SendMessageW(edit, WM_PASTE, 0, 0);
        }
        EXPECT_EQ(f.cboMinute.Text(), text);
        PressApply(f);
        EXPECT_EQ(errors->Texts(), std::vector<std::wstring>{Refused});
        EXPECT_TRUE(IsWindowVisible(f.Handle())) << "the window stays for a correction";
        EXPECT_FALSE(f.Timer.Enabled());
        EXPECT_FALSE(registry.Has(RunKey));
        EXPECT_FALSE(registry.Has(RunOnceKey));
        EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << "nothing saved";
    }

    const struct {
        const char* stored;
        std::vector<std::wstring> boxes;
        bool armed;
    } starts[] = {
        {"1,440", {Refused}, false},
        {"0", {Refused}, false},
        {"  $1E", {}, true},
        {"0x1E", {}, true},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.stored);
        errors->shown.clear();
        WriteSettings(std::string("[UI]\r\nScheduleType=0\r\nRelativeTime=") + start.stored +
                      "\r\nRelativeAction=2\r\n[SETTINGS]\r\nRestart=1\r\n");
        auto& f = Create(MachineServices(L"zelvora.exe /AUTO"));
        EXPECT_EQ(errors->Texts(), start.boxes);
        EXPECT_EQ(f.Timer.Enabled(), start.armed);
        if (start.armed) {
            EXPECT_NEAR(f.Model().FActionTime, machine->Now() + 30.0 / 1440, 1.0 / 86400);
        }
        EXPECT_TRUE(power->exitFlags.empty());
    }
}

// The file keeps each date and time in one fixed form too: a switch of the regional format
// between save and load moves nothing, and files without those keys still read.
TEST_F(ScheduleWindow, DatesSurviveARegionalSwitchBetweenSaveAndLoad) {
    const struct {
        const char* name;
        RegionalSettings saved;
        RegionalSettings loaded;
        TDateTime date;
    } rows[] = {
        {"en-US to en-GB, 3/4", RegionalPresets::EnUs(), RegionalPresets::EnGb(), At(2026, 3, 4)},
        {"en-US to en-GB, 3/24", RegionalPresets::EnUs(), RegionalPresets::EnGb(), At(2026, 3, 24)},
        {"M/d/yy, the year 2080", RegionalPresets::EnUsTwoDigitYear(),
         RegionalPresets::EnUsTwoDigitYear(), At(2080, 3, 4)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(SettingsPath());
        FormServices s = MachineServices();
        s.Regional = row.saved;
        auto& f = Create(std::move(s));
        f.rbDate.SetChecked(true);
        f.cboDate.SetDate(row.date);
        f.dtDateTime.SetTime(*TryEncodeTime(21, 30, 15, 0));
        f.dtWeekTime.SetTime(*TryEncodeTime(7, 5, 9, 0));
        PressApply(f);
        ASSERT_TRUE(errors->shown.empty()) << testing::PrintToString(errors->Texts());

        FormServices t = MachineServices();
        t.Regional = row.loaded;
        auto& next = Create(std::move(t));
        EXPECT_EQ(DateOf(next.cboDate.Value()), row.date);
        EXPECT_NEAR(TimeOf(next.dtDateTime.Value()), *TryEncodeTime(21, 30, 15, 0), 1e-9);
        EXPECT_NEAR(TimeOf(next.dtWeekTime.Value()), *TryEncodeTime(7, 5, 9, 0), 1e-9);
    }

    // The saves follow the formats in force after WM_SETTINGCHANGE "intl".
    auto& f = CreateOnMachine();
    f.rbDate.SetChecked(true);
    f.cboDate.SetDate(At(2026, 3, 4));
    regionalNow = RegionalPresets::EnGb();
    SendMessageW(f.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    PressApply(f);
    wchar_t text[64] = {};
    GetPrivateProfileStringW(L"UI", L"SpecificDate", L"", text, 64, SettingsPath().c_str());
    EXPECT_STREQ(text, L"04/03/2026");
    GetPrivateProfileStringW(L"UI", L"SpecificDateISO", L"", text, 64, SettingsPath().c_str());
    EXPECT_STREQ(text, L"2026-03-04");

    // An older file, regional keys only.
    WriteSettings("[UI]\r\nSpecificDate=3/24/2026\r\nSpecificTime=9:15:00 PM\r\n");
    auto& old = CreateOnMachine();
    EXPECT_EQ(DateOf(old.cboDate.Value()), At(2026, 3, 24));
    EXPECT_NEAR(TimeOf(old.dtDateTime.Value()), *TryEncodeTime(21, 15, 0, 0), 1e-9);
}

// The row under the minutes for the starts that wait for work to end: what it shows for each
// start, where it lies at every DPI, its Tab order, and what Apply takes from it.
#include "FormFixture.h"

#include "Dpi.h"

#include <array>
#include <string>
#include <vector>

namespace {

// The form is created on first use, so each helper can be called before or after the test's own
// Create.
class ConditionRow : public FormFixture {
protected:
    TformOption& f() { return form ? *form : Create(); }

    // As the user picks a start from the list.
    void ChooseStart(int start) {
        // After the index is set, the selection-change notification is sent as the list would send
        // it on a user's pick, so the form's own handler lays out the row.
        f().cboFrom.SetItemIndex(start);
        SendMessageW(f().Handle(), WM_COMMAND, MAKEWPARAM(f().cboFrom.Id, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(f().cboFrom.Handle()));
    }
    // Apply is pressed through the same button notification a click would send.
    void PressApply() {
        SendMessageW(f().Handle(), WM_COMMAND, MAKEWPARAM(f().Button1.Id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(f().Button1.Handle()));
    }
    // Reads the WS_VISIBLE style bit itself, so a control counts as shown even while the form's
    // window is hidden.
    static bool Shows(const Control& c) {
        return (GetWindowLongW(c.Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    // The row's controls and the Part's controls around it, in the window's pixels.
    std::vector<const Control*> Row() {
        auto& w = f();
        return {&w.lblBelow, &w.edtCpuBelow, &w.edtNetBelow, &w.lblPercent,
                &w.lblKBps,  &w.lblProgram,  &w.cboProgram,  &w.lblReading};
    }
    // The controls next to the row that no control of the row may overlap.
    std::vector<const Control*> Neighbours() {
        auto& w = f();
        return {&w.rbRelative, &w.cboMinute, &w.lblMinutes, &w.cboFrom,   &w.rbWeek,
                &w.edtDays,    &w.btnDays,   &w.lblAt1,     &w.dtWeekTime};
    }
    // Screen coordinates from GetWindowRect; all rectangles compared here are taken the same way.
    static RECT Place(const Control& c) {
        RECT r;
        GetWindowRect(c.Handle(), &r);
        return r;
    }
};

// The accessible name if one is designed, else the control's text, so that failure messages say
// which control it was.
std::wstring Name(const Control& c) {
    return c.Design().AccessibleName.empty() ? c.Text() : c.Design().AccessibleName;
}

// For each start, the minutes label's words and which of the row's eight controls are shown.
TEST_F(ConditionRow, ShowsWhatTheChosenStartWaitsFor) {
    auto& w = f();
    const struct {
        int start;
        const wchar_t* minutes;
        std::array<bool, 8> shown; // as Row() lists them
    } rows[] = {
        {rsDownloadsFinish, L"minutes of", {1, 0, 1, 0, 1, 0, 0, 1}},
        {rsProcessorIdle, L"minutes of", {1, 1, 0, 1, 0, 0, 0, 1}},
        {rsProgramCloses, L"minutes past", {0, 0, 0, 0, 0, 1, 1, 0}},
        {rsUserAway, L"minutes of", {0, 0, 0, 0, 0, 0, 0, 1}},
        {rsEveryRestart, L"minutes from", {0, 0, 0, 0, 0, 0, 0, 0}},
        {rsNow, L"minutes from", {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // The list holds seven starts; the table checks six of them.
    EXPECT_EQ(w.cboFrom.Count(), 7);
    for (const auto& row : rows) {
        ChooseStart(row.start);
        SCOPED_TRACE(w.cboFrom.Item(row.start));
        EXPECT_EQ(w.lblMinutes.Text(), row.minutes);
        const auto controls = Row();
        for (std::size_t i = 0; i < controls.size(); ++i)
            EXPECT_EQ(Shows(*controls[i]), row.shown[i]) << "control " << i;
    }
}

// The row follows the relative row's enabling, whichever start shows it.
TEST_F(ConditionRow, IsEnabledWithTheRelativeRow) {
    auto& w = f();
    ChooseStart(rsProcessorIdle);
    // The relative button is clicked last, so the loop ends with the row enabled. Each field must
    // be enabled exactly when the relative button is checked.
    for (RadioButton* button : {&w.rbWeek, &w.rbDate, &w.rbRelative}) {
        SendMessageW(button->Handle(), BM_CLICK, 0, 0);
        SCOPED_TRACE(button->Text());
        for (const Control* field : {static_cast<const Control*>(&w.edtCpuBelow),
                                     static_cast<const Control*>(&w.edtNetBelow),
                                     static_cast<const Control*>(&w.cboProgram)})
            EXPECT_EQ(field->Enabled(), w.rbRelative.Checked()) << Name(*field);
    }
}

// Every start's row lies inside the frame, on the minutes row's level band and clear of the
// Part's controls and of itself, at 96, 144 and 192 DPI; those controls keep their places.
TEST_F(ConditionRow, FitsWithoutOverlapAtEveryDpi) {
    auto& w = f();
    for (const UINT dpi : {96u, 144u, 192u}) {
        // The suggested window size is the design size scaled to the DPI, with 40 and 60 pixels
        // added.
        RECT suggested{0, 0, Scale(362, dpi) + 40, Scale(420, dpi) + 60};
        SendMessageW(w.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        const POINT page = w.PageControl1.PageOrigin();
        RECT from = Place(w.cboFrom);
        // The list's rectangle is mapped from screen to window coordinates, so it can be measured
        // from the page's origin.
        MapWindowPoints(HWND_DESKTOP, w.Handle(), reinterpret_cast<POINT*>(&from), 2);
        // Laid out at the monitor's DPI, or smaller where that would not fit the work area.
        const UINT layout = WindowDpi(w.Handle());
        // The layout DPI may be lower than the one asked for, never higher; the expected places
        // are scaled by the layout's DPI.
        EXPECT_LE(layout, dpi);
        EXPECT_EQ(from.left - page.x, Scale(8 + 192, layout)) << dpi;
        EXPECT_EQ(from.top - page.y, Scale(90 + 56, layout)) << dpi;
        // Every start from downloads finish to user away is chosen in turn at this DPI.
        for (int start = rsDownloadsFinish; start <= rsUserAway; ++start) {
            ChooseStart(start);
            SCOPED_TRACE(testing::Message() << dpi << " DPI, " << w.cboFrom.Item(start));
            const RECT frame = Place(w.gbSchedule);
            const RECT minutes = Place(w.cboMinute);
            const RECT week = Place(w.rbWeek);
            // Only the shown controls of the row are placed and checked against each other.
            std::vector<const Control*> shown;
            for (const Control* c : Row())
                if (Shows(*c))
                    shown.push_back(c);
            for (const Control* c : shown) {
                const RECT r = Place(*c);
                EXPECT_TRUE(r.left >= frame.left && r.right <= frame.right) << Name(*c);
                // The row must lie in the band between the minutes field's bottom and the top of
                // "Every week on".
                EXPECT_GE(r.top, minutes.bottom) << Name(*c) << " under the minutes";
                EXPECT_LE(r.bottom, week.top) << Name(*c) << " above \"Every week on\"";
                EXPECT_GT(r.right - r.left, 0) << Name(*c);
                RECT overlap;
                // Each shown control is checked against every other shown one; a pair is checked
                // from both sides.
                for (const Control* other : shown)
                    if (other != c) {
                        const RECT o = Place(*other);
                        EXPECT_FALSE(IntersectRect(&overlap, &r, &o))
                            << Name(*c) << " and " << Name(*other);
                    }
                for (const Control* other : Neighbours()) {
                    const RECT o = Place(*other);
                    EXPECT_FALSE(IntersectRect(&overlap, &r, &o))
                        << Name(*c) << " and " << Name(*other);
                }
            }
            // The minutes label takes its new words without reaching the start.
            RECT overlap;
            // A longer minutes text must still end before the start list.
            const RECT words = Place(w.lblMinutes);
            const RECT list = Place(w.cboFrom);
            EXPECT_FALSE(IntersectRect(&overlap, &words, &list));
            // The texts the row shows fit their labels.
            for (const Label* label :
                 {&w.lblBelow, &w.lblPercent, &w.lblKBps, &w.lblProgram, &w.lblMinutes}) {
                // Hidden labels are skipped; only the texts the row shows must fit.
                if (!Shows(*label))
                    continue;
                const RECT r = Place(*label);
                EXPECT_LE(TextWidthOf(*label), r.right - r.left) << Name(*label);
            }
        }
    }
}

// Tab goes from the start to the row's field and on to the next part of the schedule.
TEST_F(ConditionRow, FollowsTheStartInTheTabOrder) {
    // The expected next controls' handles are read after the form exists.
    auto& w = f();
    const struct {
        int start;
        HWND next;
    } rows[] = {
        {rsProcessorIdle, w.edtCpuBelow.Handle()},
        {rsDownloadsFinish, w.edtNetBelow.Handle()},
        {rsProgramCloses, w.cboProgram.Handle()},
    };
    // The window is shown, since the next-tab search passes over controls that are not visible.
    ShowWindow(w.Handle(), SW_SHOW);
    for (const auto& row : rows) {
        ChooseStart(row.start);
        SCOPED_TRACE(w.cboFrom.Item(row.start));
        // Forward from the start reaches the row's field, and backward from that field returns to
        // the start.
        EXPECT_EQ(GetNextDlgTabItem(w.Handle(), w.cboFrom.Handle(), FALSE), row.next);
        EXPECT_EQ(GetNextDlgTabItem(w.Handle(), row.next, TRUE), w.cboFrom.Handle());
    }
    // User away shows only its reading, so no control of the row follows the start.
    ChooseStart(rsUserAway);
    const HWND after = GetNextDlgTabItem(w.Handle(), w.cboFrom.Handle(), FALSE);
    for (const Control* c : Row())
        EXPECT_NE(after, c->Handle()) << "nothing to type for \"No input\"";
}

// A reading given for one condition is cleared when another start is chosen.
TEST_F(ConditionRow, ShowsTheReadingItIsGivenUntilTheStartChanges) {
    auto& w = f();
    ChooseStart(rsDownloadsFinish);
    w.SetConditionReading(L"now 2.3 MB/s");
    EXPECT_EQ(w.lblReading.Text(), L"now 2.3 MB/s");
    ChooseStart(rsProcessorIdle);
    EXPECT_EQ(w.lblReading.Text(), L"") << "a reading of the other condition";
}

// Apply refuses a threshold or minutes the start cannot wait with, says why, and changes
// nothing; what it takes reaches the schedule's input.
TEST_F(ConditionRow, ApplyTakesOnlyWhatTheStartCanWaitWith) {
    // Each row fills the controls with one bad value and presses Apply. It expects exactly that
    // one refusal, the window still open, and no settings file written.
    auto& w = f();
    const struct {
        int start;
        const wchar_t* minutes;
        const wchar_t* cpu;
        const wchar_t* net;
        const wchar_t* program;
        const wchar_t* refusal;
    } rows[] = {
        {rsProcessorIdle, L"10", L"0", L"100", L"",
         L"The percent must be a whole number from 1 to 100."},
        {rsProcessorIdle, L"10", L"", L"100", L"",
         L"The percent must be a whole number from 1 to 100."},
        {rsDownloadsFinish, L"10", L"10", L"10000001", L"",
         L"The rate must be a whole number of KB/s from 1 to 10000000."},
        {rsUserAway, L"0", L"10", L"100", L"",
         L"The minutes must be a whole number from 1 to 2147483647."},
        {rsProgramCloses, L"x", L"10", L"100", L"C:\\Tools\\render.exe",
         L"The minutes must be a whole number from 0 to 2147483647."},
        {rsProgramCloses, L"0", L"10", L"100", L"", L"Choose the program to wait for."},
    };
    // The window is shown so that Apply's refusal keeps a visible window to check.
    ShowWindow(w.Handle(), SW_SHOW);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.refusal);
        errors->shown.clear();
        ChooseStart(row.start);
        w.cboMinute.SetText(row.minutes);
        w.edtCpuBelow.SetText(row.cpu);
        w.edtNetBelow.SetText(row.net);
        w.ChooseProgram(row.program);
        PressApply();
        EXPECT_EQ(errors->Texts(), std::vector<std::wstring>{row.refusal});
        EXPECT_TRUE(IsWindowVisible(w.Handle())) << "the window stays for a correction";
        // No settings file appears after any of the refused rows.
        EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << "nothing saved";
    }

    // A leading space is accepted: " 25" is read as 25.
    w.edtCpuBelow.SetText(L" 25");
    w.edtNetBelow.SetText(L"500");
    w.ChooseProgram(L"C:\\Tools\\render.exe");
    ChooseStart(rsProgramCloses);
    w.cboMinute.SetText(L"0");
    // The controls are read directly, without Apply. The processor and rate thresholds are taken
    // even though the start is program closes.
    const TScheduleInput in = w.ReadScheduleInput();
    EXPECT_EQ(in.RelativeAction, rsProgramCloses);
    EXPECT_EQ(in.CpuPercentBelow, 25);
    EXPECT_EQ(in.NetKBpsBelow, 500);
    EXPECT_EQ(in.ProgramPath, L"C:\\Tools\\render.exe");
}

// Dropping the program list looks at the running programs again and keeps the choice; the
// chosen one's full path is what Apply takes.
TEST_F(ConditionRow, TheProgramListIsCurrentWhenItDrops) {
    // The chosen program is one that is not running, and a copy of the system editor is started
    // only for the drop.
    auto& w = f();
    ChooseStart(rsProgramCloses);
    w.ChooseProgram(L"C:\\Tools\\render.exe");
    wchar_t system[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    const std::wstring notepad = std::wstring(system) + L"\\notepad.exe";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::wstring command = L"\"" + notepad + L"\"";
    ASSERT_TRUE(CreateProcessW(notepad.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &si, &pi));
    WaitForInputIdle(pi.hProcess, 10000);

    // The list is read again on the drop notification, while the editor still runs.
    SendMessageW(w.Handle(), WM_COMMAND, MAKEWPARAM(w.cboProgram.Id, CBN_DROPDOWN),
                 reinterpret_cast<LPARAM>(w.cboProgram.Handle()));
    // Ending the editor after the drop shows that the list keeps what it read then.
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    EXPECT_EQ(w.ChosenProgramPath(), L"C:\\Tools\\render.exe") << "the choice stays listed";
    int found = -1;
    // Finds the editor's entry by its caption; the last match wins.
    for (int i = 0; i < w.cboProgram.Count(); ++i)
        if (w.cboProgram.ItemCaption(i) == L"notepad.exe")
            found = i;
    ASSERT_GE(found, 0);
    w.cboProgram.SetItemIndex(found);
    // The entry yields the full path, compared ordinally, ignoring case.
    EXPECT_EQ(CompareStringOrdinal(w.ReadScheduleInput().ProgramPath.c_str(), -1, notepad.c_str(),
                                   -1, TRUE),
              CSTR_EQUAL);
}

} // namespace

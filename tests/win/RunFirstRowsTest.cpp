// Lock and Turn off display in the action list and the tray menu, and the rows of the program
// run first on Job Schedule: where they lie at every DPI, what Apply takes from them and what
// the window shows of the settings.
#include "FormFixture.h"
#include "TestScreen.h"

#include "Dpi.h"
#include "WarningForm.h"

namespace {

RECT Place(const Control& c) {
    RECT r;
    GetWindowRect(c.Handle(), &r);
    return r;
}

int PlaceOf(const TformOption& f, std::uint8_t code) {
    for (int i = 0; i < f.cboJob.Count(); ++i)
        if (f.cboJob.ItemCode(i) == code)
            return i;
    return -1;
}

} // namespace

class NewActions : public FormFixture {};

// Chosen in the list and applied, each new action is the schedule's, with its own picture; the
// tray menu runs it at once through the power seam, never the program run first.
TEST_F(NewActions, TheListAndTheTrayMenuChooseThem) {
    const struct {
        std::uint8_t code;
        int picture;
        const wchar_t* caption;
        MenuItem TformOption::*item;
    } rows[] = {
        {ActionLock, LockPicture, L"Lock", &TformOption::Lock1},
        {ActionDisplayOff, DisplayOffPicture, L"Turn off display", &TformOption::DisplayOff1},
    };
    auto& f = Create();
    f.edtRunFirst.SetText(L"C:\\Tools\\backup.exe");
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.caption)));
        const int place = PlaceOf(f, row.code);
        ASSERT_GE(place, 0);
        EXPECT_EQ(f.cboJob.ItemCaption(place), row.caption);
        EXPECT_EQ(f.cboJob.ItemImage(place), row.picture);
        f.cboJob.SetItemIndex(place);
        f.btnOKClick();
        EXPECT_EQ(f.Model().Settings().Action, row.code);
        EXPECT_EQ(f.NotifyIcon.Hint().rfind(std::wstring(row.caption) + L" is scheduled on ", 0),
                  0u)
            << testing::PrintToString(f.NotifyIcon.Hint());
        EXPECT_FALSE(wake->wakeAt.has_value()) << "no wake timer";
        (f.*row.item).Click();
    }
    EXPECT_EQ(power->locks, 1);
    EXPECT_EQ(power->displayOffs, 1);
    EXPECT_TRUE(power->exitFlags.empty() && power->suspends.empty());
    EXPECT_TRUE(programs->started.empty()) << "the tray's actions run at once";
    // Each picture is its own, at the list's size.
    EXPECT_EQ(ImageList_GetImageCount(f.ImageList1.get()), 11);
}

class RunFirstRows : public FormFixture {};

// Inside the page, clear of each other, of the schedule's frame and of "Let programs save their
// work first", above the buttons and inside the window, at 96, 144 and 192 DPI; the labels
// hold their words.
TEST_F(RunFirstRows, FitBesideTheOtherControlsAtEveryDpi) {
    auto& f = Create();
    const std::vector<const Control*> rows = {
        &f.lblRunFirst,        &f.edtRunFirst,        &f.btnRunFirst,          &f.lblRunFirstWait,
        &f.edtRunFirstMinutes, &f.lblRunFirstMinutes, &f.cbRunFirstMustSucceed};
    const std::vector<const Control*> others = {&f.gbSchedule, &f.cbGraceful, &f.dtDateTime,
                                                &f.cboDate,    &f.Button1,    &f.btnCancel1};
    for (const UINT dpi : {96u, 144u, 192u}) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        RECT suggested{0, 0, Scale(362, dpi) + 40, Scale(480, dpi) + 60};
        SendMessageW(f.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        RECT page;
        GetWindowRect(f.PageControl1.Handle(), &page);
        TabCtrl_AdjustRect(f.PageControl1.Handle(), FALSE, &page);
        for (const Control* c : rows) {
            const RECT r = Place(*c);
            wchar_t text[64] = {};
            GetWindowTextW(c->Handle(), text, 64);
            SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
            EXPECT_TRUE(r.left >= page.left && r.right <= page.right && r.top >= page.top &&
                        r.bottom <= page.bottom)
                << "inside the page";
            RECT overlap;
            for (const Control* other : others) {
                const RECT o = Place(*other);
                EXPECT_FALSE(IntersectRect(&overlap, &r, &o));
            }
            for (const Control* other : rows) {
                const RECT o = Place(*other);
                if (other != c) {
                    EXPECT_FALSE(IntersectRect(&overlap, &r, &o));
                }
            }
        }
        for (const Label* label : {&f.lblRunFirst, &f.lblRunFirstWait, &f.lblRunFirstMinutes}) {
            const RECT r = Place(*label);
            EXPECT_LE(TextWidthOf(*label), r.right - r.left)
                << testing::PrintToString(label->Text());
        }
    }
}

// Apply stores what the rows hold and the window shows the stored values when it opens; Browse
// puts the chosen program in place of the line's own and keeps its arguments. Minutes out of
// their range, or a line that names no program by its full path, are refused and change nothing.
TEST_F(RunFirstRows, ApplyTakesTheRowsAndBrowseKeepsTheArguments) {
    auto& f = Create();
    EXPECT_EQ(f.edtRunFirst.Text(), L"");
    EXPECT_EQ(f.edtRunFirstMinutes.Text(), L"5");
    EXPECT_FALSE(f.cbRunFirstMustSucceed.Checked());

    f.edtRunFirst.SetText(L"C:\\Old\\a.exe /quiet \"x y\"");
    browsedFile = std::nullopt;
    f.btnRunFirst.Click();
    EXPECT_EQ(f.edtRunFirst.Text(), L"C:\\Old\\a.exe /quiet \"x y\"") << "Browse cancelled";
    browsedFile = L"C:\\My Tools\\backup.exe";
    f.btnRunFirst.Click();
    EXPECT_EQ(f.edtRunFirst.Text(), L"\"C:\\My Tools\\backup.exe\" /quiet \"x y\"");

    for (const wchar_t* minutes : {L"0", L"1441", L""}) {
        f.edtRunFirstMinutes.SetText(minutes);
        EXPECT_THROW(f.btnOKClick(), UserError) << testing::PrintToString(std::wstring(minutes));
    }
    f.edtRunFirstMinutes.SetText(L"20");
    f.edtRunFirst.SetText(L"backup.exe");
    EXPECT_THROW(f.btnOKClick(), UserError);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << "nothing applied";

    f.edtRunFirst.SetText(L"  \"C:\\My Tools\\backup.exe\" /quiet  ");
    f.cbRunFirstMustSucceed.SetChecked(true);
    f.btnOKClick();
    EXPECT_EQ(f.Model().Settings().RunFirst, L"\"C:\\My Tools\\backup.exe\" /quiet");
    EXPECT_EQ(f.Model().Settings().RunFirstMinutes, 20);
    EXPECT_TRUE(f.Model().Settings().RunFirstMustSucceed);

    // A fresh window shows what was stored.
    auto& again = Create();
    again.Option1Click();
    EXPECT_EQ(again.edtRunFirst.Text(), L"\"C:\\My Tools\\backup.exe\" /quiet");
    EXPECT_EQ(again.edtRunFirstMinutes.Text(), L"20");
    EXPECT_TRUE(again.cbRunFirstMustSucceed.Checked());
    ShowWindow(again.Handle(), SW_HIDE);
}

// The countdown's end runs the program and the tray hint says so; its end brings the action.
TEST_F(RunFirstRows, TheHintSaysWhatRunsFirstUntilTheActionFollows) {
    FormServices s = Services();
    std::vector<std::wstring> warned;
    s.ShowWarning = [&warned](HWND, const std::wstring& name) {
        warned.push_back(name);
        return mrOk;
    };
    auto& f = Create(std::move(s));
    f.edtRunFirst.SetText(L"C:\\Tools\\backup.exe");
    f.edtRunFirstMinutes.SetText(L"10");
    f.cboJob.SetItemIndex(PlaceOf(f, ActionLock));
    f.btnOKClick();
    clock->now = f.Model().FTriggerTime + 0.5 / 86400;
    f.TimerTimer();
    EXPECT_EQ(warned, std::vector<std::wstring>{L"Lock"});
    ASSERT_EQ(programs->started.size(), 1u);
    EXPECT_EQ(f.NotifyIcon.Hint(), L"Lock is due, running backup.exe first (in 10 min at most)");
    EXPECT_TRUE(f.Timer.Enabled()) << "the timer looks at the program";
    EXPECT_EQ(power->locks, 0);
    *programs->exitCode = 0;
    f.TimerTimer();
    EXPECT_EQ(power->locks, 1);
    EXPECT_EQ(f.NotifyIcon.Hint(), L"No schedule is set for today");
    EXPECT_FALSE(f.Timer.Enabled());
}

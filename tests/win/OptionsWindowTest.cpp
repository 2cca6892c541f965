// The options window's controls and their rules, on the real window under Wine.
#include "FormFixture.h"

#include "Dpi.h"

#include <array>
#include <utility>
#include <vector>

namespace {

class OptionsWindow : public FormFixture {
protected:
    TformOption& f() { return form ? *form : Create(); }

    // Shown and active, so the focus moves as it does for a user.
    void Show() {
        ShowWindow(f().Handle(), SW_SHOW);
        SetForegroundWindow(f().Handle());
        SetActiveWindow(f().Handle());
    }

    // A dialog key as the program's message loop hands it to the window.
    void DialogKey(UINT message, WPARAM key) {
        MSG msg{GetFocus(), message, key, 0, 0, {}};
        if (!IsDialogMessageW(f().Handle(), &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Drain();
    }

    static void Drain() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    static void Click(const Control& c) {
        SendMessageW(c.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageW(c.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }

    static void Char(HWND hwnd, wchar_t c) { SendMessageW(hwnd, WM_CHAR, c, 1); }

    static RECT Place(const Control& c) {
        RECT r;
        GetWindowRect(c.Handle(), &r);
        MapWindowPoints(HWND_DESKTOP, GetParent(c.Handle()), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    // Showing on its own, whether or not the window itself is shown.
    static bool Shows(const Control& c) {
        return (GetWindowLongW(c.Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
    }
};

TEST_F(OptionsWindow, ScheduleButtonsEnableTheirControls) {
    auto& w = f();
    struct Row {
        RadioButton* button;
        bool minute, from, days, dots, list, weekTime, date, dateTime;
    };
    const Row rows[] = {
        {&w.rbWeek, false, false, true, true, true, true, false, false},
        {&w.rbDate, false, false, false, false, false, false, true, true},
        {&w.rbRelative, true, true, false, false, false, false, false, false},
    };
    for (const Row& row : rows) {
        // A click of the user; the handler runs as it does for a check from code.
        SendMessageW(row.button->Handle(), BM_CLICK, 0, 0);
        SCOPED_TRACE(row.button->Text());
        EXPECT_TRUE(row.button->Checked());
        EXPECT_EQ(w.rbRelative.Checked() + w.rbWeek.Checked() + w.rbDate.Checked(), 1);
        EXPECT_EQ(w.cboMinute.Enabled(), row.minute);
        EXPECT_EQ(w.cboFrom.Enabled(), row.from);
        EXPECT_EQ(w.edtDays.Enabled(), row.days);
        EXPECT_EQ(w.btnDays.Enabled(), row.dots);
        EXPECT_EQ(w.lbWeekDays.Enabled(), row.list);
        EXPECT_EQ(w.dtWeekTime.Enabled(), row.weekTime);
        EXPECT_EQ(w.cboDate.Enabled(), row.date);
        EXPECT_EQ(w.dtDateTime.Enabled(), row.dateTime);
        // Labels keep their state, and the picker stays closed.
        EXPECT_TRUE(w.lblMinutes.Enabled());
        EXPECT_FALSE(w.lbWeekDays.Visible());
    }
}

TEST_F(OptionsWindow, ShortcutBoxesEnableTheirFieldsAndKeepTheValue) {
    auto& w = f();
    const std::pair<CheckBox*, HotKeyField*> rows[] = {{&w.cbShutdown, &w.hkShutdown},
                                                       {&w.cbRestart, &w.hkRestart},
                                                       {&w.cbStandby, &w.hkStandby},
                                                       {&w.cbHibernate, &w.hkHibernate},
                                                       {&w.cbLogoff, &w.hkLogoff}};
    for (auto [box, field] : rows) {
        SCOPED_TRACE(box->Text());
        field->SetValue(0xE055);
        EXPECT_FALSE(field->Enabled());
        SendMessageW(box->Handle(), BM_CLICK, 0, 0);
        EXPECT_TRUE(field->Enabled());
        box->SetChecked(false);
        EXPECT_FALSE(field->Enabled());
        EXPECT_EQ(field->Value(), 0xE055);
    }
    // A tick changes the shortcuts as an edit does: the next Apply follows it.
    EXPECT_TRUE(w.FShortcutsChanged);
}

TEST_F(OptionsWindow, ShortcutFieldsTakeThreeModifiersForAPlainOrSingleModifierKey) {
    auto& w = f();
    w.cbShutdown.SetChecked(true);
    w.FShortcutsChanged = false;
    w.hkShutdown.SetValue(0xC041);
    EXPECT_FALSE(w.FShortcutsChanged) << "a value from code is no edit";

    struct Row {
        std::vector<UINT> modifiers;
        std::uint16_t expected;
    };
    const Row rows[] = {
        {{}, 0xE055},                    // U: Shift+Ctrl+Alt+U
        {{VK_CONTROL}, 0xE055},          // Ctrl+U: the same
        {{VK_SHIFT}, 0xE055},            // Shift+U: the same
        {{VK_CONTROL, VK_MENU}, 0xC055}, // Ctrl+Alt+U stays
        {{VK_SHIFT, VK_CONTROL, VK_MENU}, 0xE055},
    };
    HWND field = w.hkShutdown.Handle();
    for (const Row& row : rows) {
        for (UINT m : row.modifiers)
            SendMessageW(field, m == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN, m, 0);
        SendMessageW(field, WM_KEYDOWN, 'U', 0);
        SendMessageW(field, WM_KEYUP, 'U', 0xC0000001);
        for (UINT m : row.modifiers)
            SendMessageW(field, m == VK_MENU ? WM_SYSKEYUP : WM_KEYUP, m, 0xC0000001);
        EXPECT_EQ(w.hkShutdown.Value(), row.expected) << row.modifiers.size() << " modifiers";
    }
    EXPECT_TRUE(w.FShortcutsChanged);

    // Values in and out: bits 8 to 12 and the extended-key flag are dropped.
    w.hkRestart.SetValue(0xE055 | 0x1F00);
    EXPECT_EQ(w.hkRestart.Value(), 0xE055);
    SendMessageW(w.hkRestart.Handle(), HKM_SETHOTKEY,
                 MAKEWORD('U', HOTKEYF_CONTROL | HOTKEYF_ALT | HOTKEYF_EXT), 0);
    EXPECT_EQ(w.hkRestart.Value(), 0xC055);
}

TEST_F(OptionsWindow, DaysSummaryFollowsTheCheckMarks) {
    auto& w = f();
    const std::pair<std::array<bool, 7>, const wchar_t*> rows[] = {
        {{}, L""},
        {{true, false, false, false, true, false, false}, L"Monday; Friday; "},
        {{false, false, true, false, false, false, false}, L"Wensday; "},
        {{true, true, true, true, true, true, true}, L"Every day"},
        {{true, true, true, true, true, true, false},
         L"Monday; Tuesday; Wensday; Thursday; Friday; Saturday; "},
    };
    for (const auto& [days, expected] : rows) {
        for (int i = 0; i < 7; ++i)
            w.lbWeekDays.SetChecked(i, days[static_cast<std::size_t>(i)]);
        UpdateDaysText();
        EXPECT_EQ(w.edtDays.Text(), expected);
    }
}

TEST_F(OptionsWindow, MinutesFieldTakesDigitsBackspaceAndEnterOnly) {
    auto& w = f();
    HWND edit = w.cboMinute.EditHandle();
    ASSERT_TRUE(edit);
    w.cboMinute.SetText(L"");
    for (wchar_t c : {L'1', L'a', L'5', L'-', L' ', L'\x16', L'\t', L'\r'})
        Char(edit, c);
    EXPECT_EQ(w.cboMinute.Text(), L"15");
    Char(edit, L'\b');
    EXPECT_EQ(w.cboMinute.Text(), L"1");
    // The list and the code are not filtered.
    w.cboMinute.SetItemIndex(8);
    EXPECT_EQ(w.cboMinute.Text(), L"180");
    w.cboMinute.SetText(L"x9");
    EXPECT_EQ(w.cboMinute.Text(), L"x9");
}

TEST_F(OptionsWindow, WeekdayPickerOpensAndClosesByEveryPath) {
    auto& w = f();
    Show();
    SendMessageW(w.rbWeek.Handle(), BM_CLICK, 0, 0);
    CheckListBox& list = w.lbWeekDays;

    // A click on the days field opens the list; space ticks the current day.
    Click(w.edtDays);
    EXPECT_TRUE(Shows(list));
    EXPECT_EQ(list.Tag, 1);
    EXPECT_TRUE(list.Focused());
    for (int day : {0, 4}) {
        ListView_SetItemState(list.Handle(), day, LVIS_FOCUSED | LVIS_SELECTED,
                              LVIS_FOCUSED | LVIS_SELECTED);
        SendMessageW(list.Handle(), WM_KEYDOWN, VK_SPACE, 0);
        Char(list.Handle(), L' ');
    }
    // A double click closes it and shows the summary.
    SendMessageW(list.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 2));
    EXPECT_FALSE(Shows(list));
    EXPECT_EQ(list.Tag, 0);
    EXPECT_EQ(w.edtDays.Text(), L"Monday; Friday; ");

    // Enter in the days field opens it, Enter in the list closes it.
    w.edtDays.SetFocus();
    Char(w.edtDays.Handle(), L'\r');
    EXPECT_TRUE(Shows(list));
    EXPECT_EQ(list.Tag, 1);
    list.SetChecked(4, false);
    Char(list.Handle(), L'\r');
    EXPECT_FALSE(Shows(list));
    EXPECT_EQ(list.Tag, 0);
    EXPECT_EQ(w.edtDays.Text(), L"Monday; ");

    // "..." while open: the list closes as the button takes the focus, the click then clears
    // the flag and focuses the days field.
    SendMessageW(w.btnDays.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(Shows(list));
    // A click on Sunday's box.
    RECT sunday{};
    ListView_GetItemRect(list.Handle(), 6, &sunday, LVIR_BOUNDS);
    const LPARAM box = MAKELPARAM(sunday.left + 4, (sunday.top + sunday.bottom) / 2);
    SendMessageW(list.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, box);
    SendMessageW(list.Handle(), WM_LBUTTONUP, 0, box);
    EXPECT_TRUE(list.Checked(6));
    SendMessageW(w.btnDays.Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(Shows(list));
    EXPECT_EQ(list.Tag, 0);
    EXPECT_TRUE(w.edtDays.Focused());
    EXPECT_EQ(w.edtDays.Text(), L"Monday; Sunday; ");

    // Tab away: closed, flag left at 1, the focus on the control after "...".
    SendMessageW(w.btnDays.Handle(), BM_CLICK, 0, 0);
    ASSERT_TRUE(list.Focused());
    DialogKey(WM_KEYDOWN, VK_TAB);
    EXPECT_FALSE(Shows(list));
    EXPECT_EQ(list.Tag, 1);
    EXPECT_TRUE(w.dtWeekTime.Focused());
    // The next press only clears the flag; the one after opens the list.
    SendMessageW(w.btnDays.Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(Shows(list));
    EXPECT_EQ(list.Tag, 0);
    SendMessageW(w.btnDays.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(Shows(list));
    EXPECT_EQ(list.Tag, 1);
}

TEST_F(OptionsWindow, NeverShownControlsStayHiddenAcrossPages) {
    auto& w = f();
    for (int page : {1, 2, 0}) {
        w.PageControl1.SetActivePage(page);
        EXPECT_EQ(Shows(w.rbRelative), page == 0);
        EXPECT_EQ(Shows(w.cbShutdown), page == 1);
        EXPECT_EQ(Shows(w.lblVersion), page == 2);
        EXPECT_TRUE(Shows(w.Button1));
        const std::array<const Control*, 5> never{&w.lbWeekDays, &w.lblNow, &w.lblIncMin,
                                                  &w.lblNextActionTime, &w.lblTimer};
        for (const Control* c : never)
            EXPECT_FALSE(Shows(*c));
    }
}

TEST_F(OptionsWindow, KeyboardEscapeAndAccelerators) {
    auto& w = f();
    Show();
    EXPECT_TRUE(w.cboJob.Focused()) << "the focus starts on the action list";
    // A frame's accelerator goes into the frame, a label's to the control after it. ("&Apply"
    // shares the A: the search for a letter starts at the focus, here the page tabs.)
    DialogKey(WM_SYSCHAR, L't');
    EXPECT_TRUE(w.rbRelative.Focused());
    w.PageControl1.SetFocus();
    DialogKey(WM_SYSCHAR, L'a');
    EXPECT_TRUE(w.cboJob.Focused());
    DialogKey(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(IsWindowVisible(w.Handle())) << "Esc presses Close, which hides the window";

    // Enter presses the focused button, and only that.
    Show();
    DialogKey(WM_KEYDOWN, VK_RETURN);
    EXPECT_TRUE(IsWindowVisible(w.Handle())) << "no button has the focus";
    w.btnCancel1.SetFocus();
    DialogKey(WM_KEYDOWN, VK_RETURN);
    EXPECT_FALSE(IsWindowVisible(w.Handle())) << "Enter on the focused Close";
}

TEST_F(OptionsWindow, LayoutScalesWithTheMonitorsDpi) {
    auto& w = f();
    RECT client;
    GetClientRect(w.Handle(), &client);
    // The design's 420, with the rows of the program run first added above the buttons.
    EXPECT_EQ(client.right, 362);
    EXPECT_EQ(client.bottom, 420 + 64);
    EXPECT_EQ(Place(w.btnCancel1).left, 274);
    EXPECT_EQ(Place(w.btnCancel1).top, 376 + 64 + 6);

    RECT suggested{100, 100, 100 + 600, 100 + 700};
    SendMessageW(w.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    const RECT close = Place(w.btnCancel1);
    EXPECT_EQ(close.left, Scale(274, 144));
    EXPECT_EQ(close.top, Scale(382 + 64, 144));
    EXPECT_EQ(close.right - close.left, Scale(75, 144));
    EXPECT_EQ(close.bottom - close.top, Scale(32, 144));
    int size = 0;
    ImageList_GetIconSize(w.ImageList1.get(), &size, &size);
    EXPECT_EQ(size, 36);
    const POINT page = w.PageControl1.PageOrigin();
    EXPECT_EQ(Place(w.gbSchedule).left - page.x, Scale(8, 144));
}

// Every control is made at the place the layout gives it, so laying the window out again at
// the same DPI moves nothing: no label left at its designed width, no dropped list too short.
TEST_F(OptionsWindow, ControlsAreMadeWhereTheLayoutPutsThem) {
    auto& w = f();
    auto places = [&] {
        std::vector<std::pair<HWND, RECT>> found;
        EnumChildWindows(
            w.Handle(),
            [](HWND child, LPARAM list) -> BOOL {
                RECT r;
                GetWindowRect(child, &r);
                auto& all = *reinterpret_cast<std::vector<std::pair<HWND, RECT>>*>(list);
                all.emplace_back(child, r);
                // A combo box's dropped list is part of its place.
                if (SendMessageW(child, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r)))
                    all.emplace_back(child, r);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    };
    const auto made = places();
    ASSERT_GT(made.size(), 40u);
    RECT window;
    GetWindowRect(w.Handle(), &window);
    SendMessageW(w.Handle(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&window));
    const auto laidOut = places();
    ASSERT_EQ(laidOut.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        wchar_t text[64] = {};
        GetWindowTextW(made[i].first, text, 64);
        SCOPED_TRACE(testing::Message() << "control " << i << " \"" << text << "\"");
        EXPECT_TRUE(EqualRect(&made[i].second, &laidOut[i].second))
            << made[i].second.left << "," << made[i].second.top << " " << made[i].second.right
            << "," << made[i].second.bottom << " then " << laidOut[i].second.left << ","
            << laidOut[i].second.top << " " << laidOut[i].second.right << ","
            << laidOut[i].second.bottom;
    }
}

} // namespace

// The controls on a page paint the tab control's face behind them, not the plain window colour,
// also after a theme change asks for a new picture of it.
TEST_F(OptionsWindow, PageControlsPaintTheTabFace) {
    auto& w = f();
    const HBRUSH plain = GetSysColorBrush(COLOR_BTNFACE);
    const WindowDc dc(w.lblScheduleDesc.Handle());
    const HBRUSH before = w.PageControl1.PageBrush(dc.get(), w.lblScheduleDesc.Handle());
    EXPECT_NE(before, plain);
    EXPECT_EQ(w.PageControl1.PageBrush(dc.get(), w.lblScheduleDesc.Handle()), before)
        << "one picture serves every paint until something changes";
    for (const UINT change : {WM_THEMECHANGED, WM_SYSCOLORCHANGE}) {
        const HBRUSH old = w.PageControl1.PageBrush(dc.get(), w.lblScheduleDesc.Handle());
        SendMessageW(w.Handle(), change, 0, 0);
        const HBRUSH now = w.PageControl1.PageBrush(dc.get(), w.lblScheduleDesc.Handle());
        EXPECT_NE(now, old) << "a new picture of the face after " << std::hex << change;
        EXPECT_NE(now, plain);
    }
}

// What assistive technology gets from the options window, read through the accessibility API
// as a screen reader reads it.
#include "AccessibleRead.h"
#include "FormFixture.h"

#include "Branding.h"
#include "Dpi.h"
#include "HighContrast.h"
#include "KeyInput.h"
#include "Pictures.h"
#include "WindowShot.h"

#include <oleacc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class Accessibility : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }
    void TearDown() override {
        FormFixture::TearDown();
        CoUninitialize();
    }
};

// Every control the keyboard reaches, on every page, has the name a sighted user reads beside
// it and says what kind of control it is.
TEST_F(Accessibility, EveryFocusableControlHasItsNameAndRole) {
    auto& f = Create();
    const HWND jobBox =
        reinterpret_cast<HWND>(SendMessageW(f.cboJob.Handle(), CBEM_GETCOMBOCONTROL, 0, 0));
    const HWND programBox =
        reinterpret_cast<HWND>(SendMessageW(f.cboProgram.Handle(), CBEM_GETCOMBOCONTROL, 0, 0));
    const struct Row {
        HWND hwnd;
        const wchar_t* name;
        long role;
    } rows[] = {
        {f.PageControl1.Handle(), nullptr, ROLE_SYSTEM_PAGETABLIST},
        {f.cboJob.Handle(), L"Action", ROLE_SYSTEM_COMBOBOX},
        {jobBox, L"Action", ROLE_SYSTEM_COMBOBOX},
        {f.rbRelative.Handle(), L"Relative Time", ROLE_SYSTEM_RADIOBUTTON},
        {f.cboMinute.Handle(), L"Minutes", ROLE_SYSTEM_COMBOBOX},
        {f.cboMinute.EditHandle(), L"Minutes", ROLE_SYSTEM_TEXT},
        {f.cboFrom.Handle(), L"Minutes counted from", ROLE_SYSTEM_COMBOBOX},
        {f.edtCpuBelow.Handle(), L"Processor use below, in percent", ROLE_SYSTEM_TEXT},
        {f.edtNetBelow.Handle(), L"Network traffic below, in KB/s", ROLE_SYSTEM_TEXT},
        {f.cboProgram.Handle(), L"Program to wait for", ROLE_SYSTEM_COMBOBOX},
        {programBox, L"Program to wait for", ROLE_SYSTEM_COMBOBOX},
        {f.rbWeek.Handle(), L"Every week on", ROLE_SYSTEM_RADIOBUTTON},
        {f.edtDays.Handle(), L"Week days", ROLE_SYSTEM_TEXT},
        {f.btnDays.Handle(), L"Choose the week days", ROLE_SYSTEM_PUSHBUTTON},
        {f.lbWeekDays.Handle(), L"Week days", ROLE_SYSTEM_LIST},
        {f.dtWeekTime.Handle(), L"Time every week", ROLE_SYSTEM_SPINBUTTON},
        {f.rbDate.Handle(), L"On a specified date", ROLE_SYSTEM_RADIOBUTTON},
        {f.cboDate.Handle(), L"Specified date", ROLE_SYSTEM_DROPLIST},
        {f.dtDateTime.Handle(), L"Time on the specified date", ROLE_SYSTEM_SPINBUTTON},
        {f.cbGraceful.Handle(), L"Let programs save their work first", ROLE_SYSTEM_CHECKBUTTON},
        {f.edtRunFirst.Handle(), L"Run first: program and arguments", ROLE_SYSTEM_TEXT},
        {f.btnRunFirst.Handle(), L"Browse...", ROLE_SYSTEM_PUSHBUTTON},
        {f.edtRunFirstMinutes.Handle(), L"Wait up to, in minutes, for the program run first",
         ROLE_SYSTEM_TEXT},
        {f.cbRunFirstMustSucceed.Handle(), L"Do not act if it fails", ROLE_SYSTEM_CHECKBUTTON},
        {f.cbShutdown.Handle(), L"Shutdown", ROLE_SYSTEM_CHECKBUTTON},
        {f.hkShutdown.Handle(), L"Shutdown shortcut", ROLE_SYSTEM_HOTKEYFIELD},
        {f.cbRestart.Handle(), L"Restart", ROLE_SYSTEM_CHECKBUTTON},
        {f.hkRestart.Handle(), L"Restart shortcut", ROLE_SYSTEM_HOTKEYFIELD},
        {f.cbStandby.Handle(), L"Standby", ROLE_SYSTEM_CHECKBUTTON},
        {f.hkStandby.Handle(), L"Standby shortcut", ROLE_SYSTEM_HOTKEYFIELD},
        {f.cbHibernate.Handle(), L"Hibernate", ROLE_SYSTEM_CHECKBUTTON},
        {f.hkHibernate.Handle(), L"Hibernate shortcut", ROLE_SYSTEM_HOTKEYFIELD},
        {f.cbLogoff.Handle(), L"Log off", ROLE_SYSTEM_CHECKBUTTON},
        {f.hkLogoff.Handle(), L"Log off shortcut", ROLE_SYSTEM_HOTKEYFIELD},
        {f.lblAppName.Handle(), Branding::ProductName, ROLE_SYSTEM_LINK},
        {f.lblAuthor.Handle(), Branding::MakerName, ROLE_SYSTEM_LINK},
        {f.lblLegalNotice2.Handle(), Branding::ProductName, ROLE_SYSTEM_LINK},
        {f.Button1.Handle(), L"Apply", ROLE_SYSTEM_PUSHBUTTON},
        {f.btnCancel1.Handle(), L"Close", ROLE_SYSTEM_PUSHBUTTON},
    };
    std::set<HWND> listed;
    for (const Row& row : rows) {
        wchar_t className[64] = {};
        GetClassNameW(row.hwnd, className, 64);
        SCOPED_TRACE(testing::Message() << "window of class " << className << ", "
                                        << (row.name ? row.name : L"(the system's name)"));
        ASSERT_TRUE(IsWindow(row.hwnd));
        listed.insert(row.hwnd);
        const Accessible read = Read(row.hwnd);
        if (row.name) {
            EXPECT_EQ(read.name, row.name);
        }
        EXPECT_EQ(read.role, row.role);
    }

    // The table leaves out no control the Tab or arrow keys can reach.
    std::vector<HWND> focusable;
    EnumChildWindows(
        f.Handle(),
        [](HWND hwnd, LPARAM list) {
            const auto style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
            const bool radio = (SendMessageW(hwnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
            if ((style & WS_TABSTOP) || radio)
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&focusable));
    for (HWND hwnd : focusable) {
        wchar_t text[128] = {};
        GetWindowTextW(hwnd, text, 128);
        EXPECT_TRUE(listed.count(hwnd)) << "not in the table: \"" << text << "\"";
    }
}

// The shortcut fields show the longest combination whole.
TEST_F(Accessibility, ShortcutFieldsHoldTheLongestCombination) {
    auto& f = Create();
    const std::wstring longest = L"Ctrl + Shift + Alt + Page Down";
    for (const HotKeyField* field :
         {&f.hkShutdown, &f.hkRestart, &f.hkStandby, &f.hkHibernate, &f.hkLogoff}) {
        RECT client;
        GetClientRect(field->Handle(), &client);
        HDC dc = GetDC(field->Handle());
        HGDIOBJ old = SelectObject(
            dc, reinterpret_cast<HFONT>(SendMessageW(field->Handle(), WM_GETFONT, 0, 0)));
        SIZE text{};
        GetTextExtentPoint32W(dc, longest.c_str(), static_cast<int>(longest.size()), &text);
        SelectObject(dc, old);
        ReleaseDC(field->Handle(), dc);
        EXPECT_LE(text.cx + 4, client.right) << "field " << field->Design().AccessibleName;
    }
}

// A window larger than the work area (192 DPI on 1280 x 800) starts at its top left, so its
// title bar stays reachable; one that fits is centred.
TEST(SmallScreens, AWindowLargerThanTheWorkAreaStartsInsideIt) {
    const RECT work{0, 0, 1280, 760};
    const struct {
        SIZE size;
        POINT at;
    } rows[] = {
        {{740, 880}, {270, 0}},
        {{1400, 500}, {0, 130}},
        {{380, 460}, {450, 150}},
    };
    for (const auto& row : rows) {
        const POINT at = CentredIn(work, row.size);
        EXPECT_EQ(at.x, row.at.x) << row.size.cx << " x " << row.size.cy;
        EXPECT_EQ(at.y, row.at.y) << row.size.cx << " x " << row.size.cy;
    }
    const RECT offset{100, 40, 1380, 840};
    EXPECT_EQ(CentredIn(offset, {740, 880}).y, 40) << "the work area need not start at 0";
}

// The window shown and in the foreground, driven with real key input.
class Keyboard : public FormFixture {
protected:
    TformOption& CreateShown(int page = 0) {
        // The pointer away from the window, so no link shows its hover look or its tooltip.
        SetCursorPos(0, 0);
        auto& f = Create();
        f.PageControl1.SetActivePage(page);
        ShowWindow(f.Handle(), SW_SHOW);
        SetForegroundWindow(f.Handle());
        Pump();
        return f;
    }
    // Nothing was applied or run.
    void ExpectNothingPressed(const TformOption& f) {
        EXPECT_TRUE(IsWindowVisible(f.Handle())) << "neither Apply nor Close ran";
        EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << "nothing applied";
        EXPECT_FALSE(f.Timer.Enabled()) << "nothing armed";
        EXPECT_TRUE(power->exitFlags.empty());
    }
};

// "&Action" and "&Apply" share the A: each press moves the focus on between the two, and
// Apply is never pressed.
TEST_F(Keyboard, AnAccessKeyTwoControlsShareMovesTheFocusAndPressesNothing) {
    auto& f = CreateShown();
    Focus(f.rbRelative);
    Type({VK_MENU, 'A'});
    EXPECT_TRUE(f.Button1.Focused());
    ExpectNothingPressed(f);
    Type({VK_MENU, 'A'});
    EXPECT_TRUE(f.cboJob.Focused()) << "the label's key focuses its list";
    Type({VK_MENU, 'A'});
    EXPECT_TRUE(f.Button1.Focused());
    // On a button the letter alone is the access key too.
    Type({'A'});
    EXPECT_TRUE(f.cboJob.Focused());
    ExpectNothingPressed(f);

    // A key no other control shares still does what it always did.
    Type({VK_MENU, 'E'});
    EXPECT_TRUE(f.rbWeek.Checked());
    EXPECT_TRUE(f.edtDays.Enabled());
    ExpectNothingPressed(f);
}

// The condition row's labels lead to their fields, each by a letter of its own.
TEST_F(Keyboard, TheConditionRowsAccessKeysReachItsFields) {
    auto& f = CreateShown();
    const struct {
        int start;
        WORD key;
        const Control* field;
    } rows[] = {
        {rsProcessorIdle, 'B', &f.edtCpuBelow},
        {rsDownloadsFinish, 'B', &f.edtNetBelow},
        {rsProgramCloses, 'P', &f.cboProgram},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.start);
        f.cboFrom.SetItemIndex(row.start);
        f.UpdateConditionRow();
        Focus(f.rbRelative);
        Type({VK_MENU, row.key});
        EXPECT_TRUE(row.field->Focused());
        ExpectNothingPressed(f);
    }
}

// The rows of the program run first: each access key reaches its field, and Tab goes through
// them in reading order after "Let programs save their work first".
TEST_F(Keyboard, TheRunFirstRowsAreReachedByTheirKeysAndInReadingOrder) {
    auto& f = CreateShown();
    browsedFile = L"C:\\Tools\\b.exe";
    const struct {
        WORD key;
        const Control* field;
    } rows[] = {
        {'F', &f.edtRunFirst},
        {'U', &f.edtRunFirstMinutes},
    };
    for (const auto& row : rows) {
        Focus(f.rbRelative);
        Type({VK_MENU, row.key});
        EXPECT_TRUE(row.field->Focused()) << char(row.key);
        ExpectNothingPressed(f);
    }
    Focus(f.rbRelative);
    Type({VK_MENU, 'N'});
    EXPECT_TRUE(f.cbRunFirstMustSucceed.Checked());
    Type({VK_MENU, 'W'});
    EXPECT_EQ(f.edtRunFirst.Text(), L"C:\\Tools\\b.exe") << "Browse pressed";
    EXPECT_TRUE(f.edtRunFirst.Focused());

    HWND at = f.cbGraceful.Handle();
    for (const Control* next :
         {static_cast<const Control*>(&f.edtRunFirst), static_cast<const Control*>(&f.btnRunFirst),
          static_cast<const Control*>(&f.edtRunFirstMinutes),
          static_cast<const Control*>(&f.cbRunFirstMustSucceed)}) {
        at = GetNextDlgTabItem(f.Handle(), at, FALSE);
        EXPECT_EQ(at, next->Handle());
    }
}

// On the Shortcuts page the Tab key goes from each box to its own field.
TEST_F(Keyboard, TabGoesFromEachShortcutBoxToItsField) {
    auto& f = CreateShown(1);
    // Unticked, the fields are passed over; ticking one with the space bar makes its field
    // the next stop.
    Focus(f.cbShutdown);
    Type({VK_TAB});
    EXPECT_TRUE(f.cbRestart.Focused());
    Type({VK_SPACE});
    ASSERT_TRUE(f.cbRestart.Checked());
    Type({VK_TAB});
    EXPECT_TRUE(f.hkRestart.Focused()) << "the freshly ticked box's field is one Tab away";

    for (CheckBox* box : {&f.cbShutdown, &f.cbRestart, &f.cbStandby, &f.cbHibernate, &f.cbLogoff})
        box->SetChecked(true);
    const Control* order[] = {&f.cbShutdown, &f.hkShutdown, &f.cbRestart,   &f.hkRestart,
                              &f.cbStandby,  &f.hkStandby,  &f.cbHibernate, &f.hkHibernate,
                              &f.cbLogoff,   &f.hkLogoff,   &f.Button1};
    Focus(f.cbShutdown);
    for (std::size_t i = 1; i < std::size(order); ++i) {
        Type({VK_TAB});
        EXPECT_TRUE(order[i]->Focused()) << "stop " << i;
    }
    for (std::size_t i = std::size(order) - 1; i-- > 0;) {
        Type({VK_SHIFT, VK_TAB});
        EXPECT_TRUE(order[i]->Focused()) << "back to stop " << i;
    }
}

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp turn the pages, round from the last to
// the first; the focus goes with the page, or stays on the tabs.
TEST_F(Keyboard, CtrlTabAndCtrlPageKeysTurnThePages) {
    auto& f = CreateShown();
    Focus(f.cboJob);
    const struct {
        const char* name;
        std::initializer_list<WORD> keys;
        int page;
    } rows[] = {
        {"Ctrl+Tab", {VK_CONTROL, VK_TAB}, 1},
        {"Ctrl+Tab", {VK_CONTROL, VK_TAB}, 2},
        {"Ctrl+Tab from the last page", {VK_CONTROL, VK_TAB}, 0},
        {"Ctrl+Shift+Tab from the first page", {VK_CONTROL, VK_SHIFT, VK_TAB}, 2},
        {"Ctrl+PgUp", {VK_CONTROL, VK_PRIOR}, 1},
        {"Ctrl+PgDn", {VK_CONTROL, VK_NEXT}, 2},
        {"Ctrl+PgDn from the last page", {VK_CONTROL, VK_NEXT}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Type(row.keys);
        EXPECT_EQ(f.PageControl1.ActivePage(), row.page);
        HWND focus = GetFocus();
        EXPECT_TRUE(focus && IsChild(f.Handle(), focus) && IsWindowVisible(focus))
            << "the focus is on a control that shows";
    }
    EXPECT_TRUE(f.cboJob.Focused()) << "the first page's first control";

    Focus(f.PageControl1);
    Type({VK_CONTROL, VK_TAB});
    EXPECT_EQ(f.PageControl1.ActivePage(), 1);
    EXPECT_TRUE(f.PageControl1.Focused()) << "the focus stays on the tabs";

    // In a shortcut field Ctrl+PgDn is a combination to type, not a page key.
    f.cbShutdown.SetChecked(true);
    Focus(f.hkShutdown);
    Type({VK_CONTROL, VK_NEXT});
    EXPECT_EQ(f.PageControl1.ActivePage(), 1);
    EXPECT_EQ(f.hkShutdown.Value(), 0xE000 | VK_NEXT);
    ExpectNothingPressed(f);
}

// The About page's links are in the Tab order, and Enter or the space bar opens them.
TEST_F(Keyboard, TheAboutLinksOpenFromTheKeyboard) {
    auto& f = CreateShown(2);
    Focus(f.PageControl1);
    const struct {
        const TQiroLinkLabel* link;
        WORD key;
        std::wstring target;
    } rows[] = {
        {&f.lblAppName, VK_RETURN, Branding::WebSite},
        {&f.lblAuthor, VK_SPACE,
         std::wstring(L"mailto:") + Branding::FeedbackAddress + L"?subject=Zelvora Feedback"},
        {&f.lblLegalNotice2, VK_RETURN, Branding::CreditedProjectPage},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.link->Text());
        Type({VK_TAB});
        ASSERT_TRUE(row.link->Focused());
        shell->calls.clear();
        Type({row.key});
        // A build without the project's address opens no page.
        if (row.target.empty()) {
            EXPECT_TRUE(shell->calls.empty());
            continue;
        }
        ASSERT_EQ(shell->calls.size(), 1u);
        EXPECT_EQ(shell->calls[0].file, row.target);
    }
    Type({VK_TAB});
    EXPECT_TRUE(f.Button1.Focused());
    ExpectNothingPressed(f);

    // Enter works on the link that always has a target, too.
    Focus(f.lblAuthor);
    shell->calls.clear();
    Type({VK_RETURN});
    ASSERT_EQ(shell->calls.size(), 1u);
    EXPECT_EQ(shell->calls[0].file.rfind(L"mailto:", 0), 0u);
}

// Contrast as the accessibility guidelines reckon it, from the colours' relative luminance.
double Luminance(COLORREF color) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(color)) + 0.7152 * channel(GetGValue(color)) +
           0.0722 * channel(GetBValue(color));
}

double Contrast(COLORREF a, COLORREF b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What the screen shows inside a control, a little in from its edges: the commonest colour
// is the background, the one that stands out most from it the text.
struct Painted {
    COLORREF back = 0;
    COLORREF text = 0;
};

Painted PaintedIn(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    InflateRect(&r, -2, -2);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    const BITMAPINFO info = TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    std::map<COLORREF, int> counts;
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t p = pixels[i];
        ++counts[RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)];
    }
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    Painted painted;
    int most = 0;
    for (const auto& [color, count] : counts) {
        if (count > most) {
            most = count;
            painted.back = color;
        }
    }
    painted.text = painted.back;
    for (const auto& [color, count] : counts) {
        if (Contrast(color, painted.back) > Contrast(painted.text, painted.back))
            painted.text = color;
    }
    return painted;
}

// A high-contrast black scheme in the test's own prefix (Wine has no high-contrast switch, so
// the program is told it is on), put back afterwards.
class HighContrastBlack : public Keyboard {
protected:
    static constexpr int Elements[] = {COLOR_WINDOW,    COLOR_WINDOWTEXT,   COLOR_BTNFACE,
                                       COLOR_BTNTEXT,   COLOR_HOTLIGHT,     COLOR_GRAYTEXT,
                                       COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT};
    static constexpr COLORREF Scheme[] = {RGB(0, 0, 0),       RGB(255, 255, 255), RGB(0, 0, 0),
                                          RGB(255, 255, 255), RGB(255, 255, 0),   RGB(63, 242, 63),
                                          RGB(26, 235, 255),  RGB(0, 0, 0)};
    COLORREF saved_[std::size(Elements)] = {};

    void SetUp() override {
        Keyboard::SetUp();
        for (std::size_t i = 0; i < std::size(Elements); ++i)
            saved_[i] = GetSysColor(Elements[i]);
        ASSERT_TRUE(SetSysColors(static_cast<int>(std::size(Elements)), Elements, Scheme));
        SetHighContrastSource([] { return true; });
    }
    void TearDown() override {
        SetHighContrastSource(nullptr);
        SetSysColors(static_cast<int>(std::size(Elements)), Elements, saved_);
        Keyboard::TearDown();
    }
};

// The places whose design fixes a colour take the scheme's: the links the link colour, the
// cream days field the field's colours; every text stands out at least 4.5:1.
TEST_F(HighContrastBlack, FixedColoursGiveWayToTheSchemeAndTextStandsOut) {
    auto& f = CreateShown(0);
    SendMessageW(f.rbWeek.Handle(), BM_CLICK, 0, 0);
    f.lbWeekDays.SetChecked(0, true);
    UpdateDaysText();
    ASSERT_FALSE(f.edtDays.Text().empty());
    RedrawWindow(f.Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    const Painted days = PaintedIn(f.edtDays.Handle());
    EXPECT_GE(Contrast(days.text, days.back), 4.5)
        << "days field " << std::hex << days.text << " on " << days.back;
    EXPECT_NE(days.back, clCream);

    f.PageControl1.SetActivePage(2);
    RedrawWindow(f.Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    for (const TQiroLinkLabel* link : {&f.lblAppName, &f.lblAuthor, &f.lblLegalNotice2}) {
        const Painted painted = PaintedIn(link->Handle());
        SCOPED_TRACE(testing::Message()
                     << link->Text() << ": " << std::hex << painted.text << " on " << painted.back);
        EXPECT_GE(Contrast(painted.text, painted.back), 4.5);
        EXPECT_EQ(painted.text, RGB(255, 255, 0)) << "the scheme's link colour";
    }
}

} // namespace

// With ZELVORA_SHOTS naming a folder, saves the three pages in the high-contrast scheme as
// high-contrast-page1.png ... page3.png there (Wine has no high contrast of its own to turn on).
TEST_F(HighContrastBlack, Screenshots) {
    const char* folder = std::getenv("ZELVORA_SHOTS");
    if (!folder || !*folder)
        GTEST_SKIP() << "ZELVORA_SHOTS not set";
    auto& f = CreateShown(0);
    for (int page = 0; page < 3; ++page) {
        f.PageControl1.SetActivePage(page);
        Pump();
        const std::string path =
            std::string(folder) + "/high-contrast-page" + std::to_string(page + 1) + ".png";
        EXPECT_TRUE(SaveWindowShot(f.Handle(), path)) << path;
    }
}

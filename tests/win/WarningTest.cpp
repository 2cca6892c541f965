// The countdown warning dialog, and the tick of an armed schedule that opens it.
#include "AccessibleRead.h"
#include "Application.h"
#include "FormFixture.h"
#include "KeyInput.h"
#include "UiSteps.h"
#include "WarningForm.h"
#include "WindowShot.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// A time of day on the fixed date all these tests use, made by adding the encoded date and time.
TDateTime At(int h, int m, int s, int ms = 0) {
    return *TryEncodeDate(2024, 3, 14) + *TryEncodeTime(h, m, s, ms);
}

// Splits on CRLF and keeps every piece, empty ones included: "a\r\n\r\nb" gives "a", "", "b". Text
// ending in CRLF ends with an empty line, and text without CRLF comes back as one line.
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(L"\r\n", start);
        // When no separator remains, npos as the count takes the rest of the text.
        lines.push_back(text.substr(start, end == std::wstring::npos ? end : end - start));
        if (end == std::wstring::npos)
            return lines;
        start = end + 2;
    }
}

std::wstring TextOf(HWND window) {
    // Reads at most 511 characters plus the terminator, so a longer title comes back cut.
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

RECT RectInParent(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    // Two POINTs overlay the RECT. Mapping both corners from screen to parent client coordinates
    // gives the control's place in its dialog.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Stays zeroed when the control has no font, because GetObjectW then fills nothing.
LOGFONTW FontOf(HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font),
               &font);
    return font;
}

// Searches this thread's top-level windows for a tooltip owned by the dialog. Enumeration stops at
// the first match, and null comes back when there is none.
HWND TooltipOf(HWND dialog) {
    struct Search {
        HWND owner;
        HWND found;
    } search{dialog, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(p);
            wchar_t cls[64] = {};
            GetClassNameW(w, cls, 64);
            if (GetWindow(w, GW_OWNER) == s.owner && std::wstring(cls) == TOOLTIPS_CLASSW) {
                s.found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The tool is named by the dialog window plus the control handle as its id. The wParam gives the
// buffer size, 128 characters.
std::wstring TooltipText(HWND tooltip, HWND dialog, HWND tool) {
    wchar_t text[128] = {};
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = dialog;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = text;
    SendMessageW(tooltip, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&info));
    return text;
}

// Closes a dialog that a failed scenario left open, so the test ends instead of hanging.
void AddCloseFallback(std::deque<std::function<void()>>& steps, HWND dialog) {
    // Twenty empty steps first give a working scenario time to end on its own before the close is
    // tried.
    for (int i = 0; i < 20; ++i)
        steps.push_back([] {});
    steps.push_back([dialog] {
        // A menu left open holds the dialog's loop.
        EndMenu();
        // Posting lets the close arrive through the dialog's own loop. A dialog already hidden is
        // left alone.
        if (IsWindowVisible(dialog))
            PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
}

// Handles messages as the program's loop does for `ms` milliseconds.
void Pump(DWORD ms) {
    // The unsigned subtraction keeps elapsed time right across a GetTickCount wrap. At least one
    // pass runs even for 0 ms, and the 5 ms sleep keeps the loop from spinning.
    const DWORD start = GetTickCount();
    MSG msg;
    do {
        // Dispatching goes through the Application object, so messages are handled as in the
        // running program rather than by plain DispatchMessageW.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            Application::Instance().Dispatch(msg);
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

// What a shown dialog reported, and how often.
struct Reports {
    int count = 0;
    int last = mrNone;
    // The callback holds a pointer to this Reports, so this Reports must outlive every report the
    // dialog makes.
    std::function<void(int)> Taker() {
        return [this](int result) {
            ++count;
            last = result;
        };
    }
};

// Shows `d` and handles messages as the program's loop does until it reports, then a little
// longer: a second report would show. What it reported.
Reports ShowAndWait(TformWarning& d) {
    Reports reports;
    d.Show(reports.Taker());
    MSG msg;
    // The loop also stops when GetMessageW returns 0 or -1, so a quit message or an error cannot
    // hang the test.
    while (reports.count == 0 && GetMessageW(&msg, nullptr, 0, 0) > 0)
        Application::Instance().Dispatch(msg);
    // The extra 150 ms lets a second report arrive, which the tests count against.
    Pump(150);
    return reports;
}

} // namespace

// Time left for a countdown opened 0.2 s into its first second, a second less at each look.
std::function<std::int64_t()> SecondsApart(std::int64_t first = 59800) {
    // Each call subtracts 1000 first. From the default 59800 the calls give 58800, 57800 and so
    // on, reaching -200 on the sixtieth.
    return [left = first]() mutable { return left -= 1000; };
}

class WarningDialog : public testing::Test {
protected:
    void SetUp() override {
        // An invisible popup STATIC window gives the dialog a real owner. The dialog is created
        // but not shown.
        owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        dialog = std::make_unique<TformWarning>();
        dialog->TimeLeft = SecondsApart();
        dialog->Create(owner);
    }
    void TearDown() override {
        // The dialog goes before its owner, so it is never torn down as a side effect of the
        // owner's destruction.
        dialog.reset();
        DestroyWindow(owner);
    }
    HWND owner = nullptr;
    std::unique_ptr<TformWarning> dialog;
};

TEST_F(WarningDialog, IsLaidOutAsDesigned) {
    TformWarning& d = *dialog;
    HWND h = d.Handle();
    const UINT dpi = GetDpiForWindow(h);
    // Converts 96-DPI design units to pixels at the window's DPI, rounding as MulDiv does: at 120
    // DPI, px(8) is 10.
    const auto px = [dpi](int v) { return MulDiv(v, static_cast<int>(dpi), 96); };

    EXPECT_EQ(TextOf(h), L"Zelvora");
    RECT client;
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, px(301));
    EXPECT_EQ(client.bottom, px(164));
    const LONG style = GetWindowLongW(h, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & WS_SYSMENU) << "no close box, no system menu";
    EXPECT_TRUE(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindow(h, GW_OWNER), owner);
    EXPECT_FALSE(IsWindowVisible(h)) << "shown only by Show";

    // Centred on the screen.
    RECT window;
    GetWindowRect(h, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // A one-pixel tolerance absorbs the rounding when odd widths or heights are halved.
    EXPECT_NEAR((window.left + window.right) / 2, (monitor.rcWork.left + monitor.rcWork.right) / 2,
                1);
    EXPECT_NEAR((window.top + window.bottom) / 2, (monitor.rcWork.top + monitor.rcWork.bottom) / 2,
                1);

    // Each entry gives the control's left, top, width and height in design units.
    const struct {
        const Control& control;
        int x, y, width, height;
    } places[] = {
        {d.Memo1, 4, 8, 293, 73},
        {d.btnDoIt, 112, 128, 83, 25},
        {d.btnAbort, 216, 128, 75, 25},
        {d.btnPostpone, 8, 128, 83, 25},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(testing::Message() << "control at " << p.x << "," << p.y);
        const RECT r = RectInParent(p.control.Handle());
        EXPECT_EQ(r.left, px(p.x));
        EXPECT_EQ(r.top, px(p.y));
        EXPECT_EQ(r.right - r.left, px(p.width));
        EXPECT_EQ(r.bottom - r.top, px(p.height));
        const LOGFONTW font = FontOf(p.control.Handle());
        EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
        // A negative height asks for that character height, here 11 design units scaled to the
        // DPI.
        EXPECT_EQ(font.lfHeight, -px(11));
    }
    // The count at its place, wide enough for "60 second(s) remained"; the bar beside it, up to
    // the message's right edge.
    const RECT count = RectInParent(d.lblTimeOut.Handle());
    EXPECT_EQ(count.left, px(4));
    EXPECT_EQ(count.top, px(96));
    EXPECT_EQ(count.bottom - count.top, px(13));
    const RECT bar = RectInParent(d.pbTimeOut.Handle());
    EXPECT_GE(bar.left, count.right);
    EXPECT_EQ(bar.top, count.top);
    EXPECT_EQ(bar.right, px(297));
    EXPECT_GE(bar.right - bar.left, px(100));
    EXPECT_EQ(FontOf(d.lblTimeOut.Handle()).lfHeight, -px(11));
    EXPECT_GE(FontOf(d.lblTimeOut.Handle()).lfWeight, FW_BOLD);
    EXPECT_LT(FontOf(d.Memo1.Handle()).lfWeight, FW_BOLD);

    const LONG memo = GetWindowLongW(d.Memo1.Handle(), GWL_STYLE);
    EXPECT_TRUE(memo & ES_READONLY);
    EXPECT_TRUE(memo & ES_MULTILINE);
    // None of these bits may be set: the message takes no tab stop and has no border or horizontal
    // scrolling.
    EXPECT_FALSE(memo & (WS_TABSTOP | WS_BORDER | WS_HSCROLL | ES_AUTOHSCROLL));
    EXPECT_FALSE(GetWindowLongW(d.Memo1.Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);

    // Tab order: "&Do it now!", then "&Abort", then "&Postpone", round from left to right; the
    // text and the bar are passed over.
    EXPECT_EQ(GetNextDlgTabItem(h, d.btnDoIt.Handle(), FALSE), d.btnAbort.Handle());
    EXPECT_EQ(GetNextDlgTabItem(h, d.btnAbort.Handle(), FALSE), d.btnPostpone.Handle());
    EXPECT_EQ(GetNextDlgTabItem(h, d.btnPostpone.Handle(), FALSE), d.btnDoIt.Handle());

    EXPECT_EQ(d.btnDoIt.Text(), L"&Do it now!");
    EXPECT_EQ(d.btnAbort.Text(), L"&Abort");
    EXPECT_EQ(d.btnPostpone.Text(), L"&Postpone");
    // Postpone is a split button. Its arrow part opens the menu of delays used by later tests.
    EXPECT_EQ(GetWindowLongW(d.btnPostpone.Handle(), GWL_STYLE) & BS_TYPEMASK, BS_SPLITBUTTON);
    EXPECT_TRUE(SendMessageW(d.btnDoIt.Handle(), BM_GETIMAGE, IMAGE_ICON, 0));
    EXPECT_TRUE(SendMessageW(d.btnAbort.Handle(), BM_GETIMAGE, IMAGE_ICON, 0));
    HWND tooltip = TooltipOf(h);
    ASSERT_TRUE(tooltip);
    // Three tools are registered, and the texts of only two are checked.
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 3);
    EXPECT_EQ(TooltipText(tooltip, h, d.btnDoIt.Handle()), L"Run the scheduled action right now.");
    EXPECT_EQ(TooltipText(tooltip, h, d.btnAbort.Handle()),
              L"Ignore the scheduled action and continue your work.");

    // Created: the count is full and already running.
    EXPECT_EQ(d.FSecondsLeft, 60);
    EXPECT_TRUE(d.WarningTimer.Enabled());
    EXPECT_EQ(d.lblTimeOut.Text(), L"60 second(s) remained");
    // With FALSE, PBM_GETRANGE returns the high limit, so the bar runs up to 60.
    EXPECT_EQ(SendMessageW(d.pbTimeOut.Handle(), PBM_GETRANGE, FALSE, 0), 60);
    EXPECT_EQ(d.pbTimeOut.Position(), 60);
}

TEST_F(WarningDialog, ShowingNamesTheActionInTheFirstAndFourthLine) {
    // FormShow rebuilds the message each time, so one dialog can be shown with several names in
    // turn.
    dialog->FActionName = L"Hibernate";
    dialog->FormShow();
    // The first line keeps a trailing space, and the fourth line names the action again.
    EXPECT_EQ(Lines(dialog->Memo1.Text()),
              (std::vector<std::wstring>{
                  L"Your computer is scheduled for Hibernate in less than a minute. ",
                  L"Please save your work before the time is over.",
                  L"",
                  L"To Hibernate your computer immediately, click \"Do it now!\"",
                  L"To cancel the scheduled action, click \"Abort\".",
              }));

    dialog->FActionName = L"Lock";
    dialog->FormShow();
    EXPECT_EQ(Lines(dialog->Memo1.Text())[0],
              L"Your computer is scheduled for Lock in less than a minute. ");

    // The name is put in as it is, not read as a format of its own.
    dialog->FActionName = L"50%s off";
    dialog->FormShow();
    EXPECT_EQ(Lines(dialog->Memo1.Text())[0],
              L"Your computer is scheduled for 50%s off in less than a minute. ");
}

// The events a screen reader hears from this thread while it lives: event, window, object, child.
class HeardEvents {
public:
    using Event = std::tuple<DWORD, HWND, LONG, LONG>;
    // heard_ is static and shared by all instances. The constructor clears it, so only events
    // since the newest instance are kept. The hook is limited to this process and thread, and
    // out-of-context delivery calls OnEvent from this thread's message handling.
    HeardEvents(DWORD first, DWORD last) {
        heard_.clear();
        hook_ = SetWinEventHook(first, last, nullptr, OnEvent, GetCurrentProcessId(),
                                GetCurrentThreadId(), WINEVENT_OUTOFCONTEXT);
        EXPECT_NE(hook_, nullptr);
    }
    ~HeardEvents() { UnhookWinEvent(hook_); }
    HeardEvents(const HeardEvents&) = delete;
    HeardEvents& operator=(const HeardEvents&) = delete;
    // Whether `event` came for the client or window object itself of `hwnd`. The events come
    // through the message queue: outside a message loop, TakeIn first.
    static bool Heard(DWORD event, HWND hwnd, LONG object) {
        // Only events for the object itself, CHILDID_SELF, match. Events about child elements are
        // ignored.
        return std::find(heard_.begin(), heard_.end(), Event{event, hwnd, object, CHILDID_SELF}) !=
               heard_.end();
    }
    static void TakeIn() {
        MSG msg;
        // Ten rounds of draining with 10 ms pauses give queued events about 100 ms to arrive.
        for (int i = 0; i < 10; ++i) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            Sleep(10);
        }
    }

private:
    static void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child,
                                 DWORD, DWORD) {
        heard_.emplace_back(event, hwnd, object, child);
    }
    static inline std::vector<Event> heard_;
    HWINEVENTHOOK hook_ = nullptr;
};

// The message never clips: at every DPI, with a long action name and with the note on programs
// asked to close, each line shows, and the count, the bar and the buttons move down below it
// inside the dialog. At 96 DPI the designed look stays.
TEST_F(WarningDialog, SizesItselfToItsTextAtEveryDpi) {
    // Forty wide letters make a name long enough to force the first line to wrap.
    const std::wstring longName(40, L'W');
    // Each row gives a DPI, an action name and whether the line about programs being asked to
    // close is added.
    const struct {
        UINT dpi;
        std::wstring name;
        bool asksPrograms;
    } rows[] = {
        {96, L"Hibernate", false}, {96, L"Restart", true},    {96, longName, false},
        {120, L"Turn Off", true},  {144, L"Turn Off", false}, {192, L"Hibernate", false},
        {192, L"Restart", true},   {192, longName, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dpi << " DPI, " << row.name
                                        << (row.asksPrograms ? ", programs asked" : ""));
        TformWarning d;
        d.TimeLeft = SecondsApart();
        d.Create(owner);
        RECT window;
        GetWindowRect(d.Handle(), &window);
        // The current window rectangle is passed as the suggested one, so only the DPI changes and
        // the dialog must lay itself out again.
        SendMessageW(d.Handle(), WM_DPICHANGED, MAKEWPARAM(row.dpi, row.dpi),
                     reinterpret_cast<LPARAM>(&window));
        d.FActionName = row.name;
        d.FAsksPrograms = row.asksPrograms;
        d.FormShow();

        HWND memo = d.Memo1.Handle();
        const UniqueDc dc(CreateCompatibleDC(nullptr));
        // The memo's own font goes into a memory DC so that its line height can be measured.
        ScopedSelect font(dc.get(), reinterpret_cast<HFONT>(SendMessageW(memo, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc.get(), &metrics);
        RECT memoClient;
        GetClientRect(memo, &memoClient);
        const auto lines = static_cast<int>(SendMessageW(memo, EM_GETLINECOUNT, 0, 0));
        // At least five lines without the programs note and six with it; wrapping may add more.
        EXPECT_GE(lines, row.asksPrograms ? 6 : 5);
        // Every line, at the font's full height, must fit inside the memo's client area.
        EXPECT_LE(lines * metrics.tmHeight, memoClient.bottom) << lines << " lines";
        // The last character's position gives the top of the last line. Its y is a signed 16-bit
        // value, so a line scrolled above the top would come out negative.
        const auto last = static_cast<WPARAM>(d.Memo1.Text().size() - 1);
        const auto lastAt = static_cast<DWORD>(SendMessageW(memo, EM_POSFROMCHAR, last, 0));
        EXPECT_LE(static_cast<short>(HIWORD(lastAt)) + metrics.tmHeight, memoClient.bottom)
            << "the last line shows";
        EXPECT_EQ(SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

        RECT client;
        GetClientRect(d.Handle(), &client);
        const RECT text = RectInParent(memo);
        const RECT count = RectInParent(d.lblTimeOut.Handle());
        const RECT bar = RectInParent(d.pbTimeOut.Handle());
        const RECT postpone = RectInParent(d.btnPostpone.Handle());
        const RECT doIt = RectInParent(d.btnDoIt.Handle());
        const RECT abort = RectInParent(d.btnAbort.Handle());
        EXPECT_LE(text.bottom, count.top);
        EXPECT_EQ(bar.top, count.top);
        EXPECT_GE(bar.left, count.right);
        EXPECT_LE(bar.right, client.right);
        // The count and the bar form one row and the buttons another below it, all inside the
        // client area. The buttons run Postpone, Do it now!, Abort from left to right.
        for (const RECT& button : {postpone, doIt, abort}) {
            EXPECT_LE(std::max(count.bottom, bar.bottom), button.top);
            EXPECT_LE(button.bottom, client.bottom);
        }
        EXPECT_LE(postpone.right, doIt.left);
        EXPECT_LE(doIt.right, abort.left);
        EXPECT_LE(abort.right, client.right);
        // The count's widest text fits its label.
        ScopedSelect bold(dc.get(), reinterpret_cast<HFONT>(
                                        SendMessageW(d.lblTimeOut.Handle(), WM_GETFONT, 0, 0)));
        SIZE widest{};
        // 21 is the length of the widest text the count shows.
        GetTextExtentPoint32W(dc.get(), L"60 second(s) remained", 21, &widest);
        EXPECT_LE(widest.cx, count.right - count.left);
        // Only the designed case keeps exact sizes: a 73-pixel message and a 164-pixel client
        // height.
        if (row.dpi == 96 && row.name == L"Hibernate" && !row.asksPrograms) {
            EXPECT_EQ(text.bottom - text.top, 73);
            EXPECT_EQ(client.bottom, 164);
        }
    }
}

// A screen reader meets a dialog and reads its message, not only the focused "Abort" button,
// and hears the seconds as they change.
TEST_F(WarningDialog, IsReadAsADialogWithItsMessageAndTheSecondsAsTheyChange) {
    // The accessibility reads go through COM, which this thread joins first and leaves at the end.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    dialog->FActionName = L"Restart";
    dialog->FormShow();
    const Accessible read = Read(dialog->Handle());
    EXPECT_EQ(read.role, ROLE_SYSTEM_DIALOG);
    // The dialog's description is the whole message, which lets a reader speak it along with the
    // dialog.
    EXPECT_EQ(read.description, dialog->Memo1.Text());
    EXPECT_NE(read.description.find(L"scheduled for Restart in less than a minute"),
              std::wstring::npos);
    const struct {
        HWND hwnd;
        const wchar_t* name;
        long role;
    } controls[] = {
        {dialog->btnDoIt.Handle(), L"Do it now!", ROLE_SYSTEM_PUSHBUTTON},
        {dialog->btnAbort.Handle(), L"Abort", ROLE_SYSTEM_PUSHBUTTON},
        {dialog->btnPostpone.Handle(), L"Postpone", ROLE_SYSTEM_PUSHBUTTON},
        {dialog->pbTimeOut.Handle(), L"Time left", ROLE_SYSTEM_PROGRESSBAR},
    };
    for (const auto& c : controls) {
        const Accessible control = Read(c.hwnd);
        EXPECT_EQ(control.name, c.name);
        EXPECT_EQ(control.role, c.role) << testing::PrintToString(std::wstring(c.name));
    }

    // The hook is made before the tick, so the label's change of name is caught.
    const HeardEvents events(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE);
    dialog->WarningTimerTimer();
    // After one tick, the label's accessible name follows its new text.
    EXPECT_EQ(Read(dialog->lblTimeOut.Handle()).name,
              std::to_wstring(dialog->FSecondsLeft) + L" second(s) remained");
    events.TakeIn();
    EXPECT_TRUE(events.Heard(EVENT_OBJECT_NAMECHANGE, dialog->lblTimeOut.Handle(), OBJID_CLIENT));
    CoUninitialize();
}

// Not made by the dialog functions, it says itself when it opens and closes, so a screen
// reader reads it then.
TEST_F(WarningDialog, SaysWhenItOpensAndCloses) {
    const HeardEvents events(EVENT_SYSTEM_DIALOGSTART, EVENT_SYSTEM_DIALOGEND);
    bool startedWhileOpen = false;
    std::deque<std::function<void()>> steps{
        [&] {
            // This step runs inside the dialog's loop, where queued events are already dispatched,
            // so the start event must have arrived by now.
            startedWhileOpen =
                events.Heard(EVENT_SYSTEM_DIALOGSTART, dialog->Handle(), OBJID_WINDOW);
        },
        [&] { SendMessageW(dialog->btnAbort.Handle(), BM_CLICK, 0, 0); },
    };
    AddCloseFallback(steps, dialog->Handle());
    UiSteps driver(std::move(steps));
    // Abort ends the dialog. The end event comes after the loop returns, so it is collected
    // afterwards.
    EXPECT_EQ(ShowAndWait(*dialog).last, mrAbort);
    EXPECT_TRUE(startedWhileOpen);
    events.TakeIn();
    EXPECT_TRUE(events.Heard(EVENT_SYSTEM_DIALOGEND, dialog->Handle(), OBJID_WINDOW));
}

TEST_F(WarningDialog, CountsTheTimeLeftDownAndEndsAtTheActionTime) {
    std::vector<std::wstring> labels;
    for (int tick = 1; tick <= 60; ++tick) {
        dialog->WarningTimerTimer();
        labels.push_back(dialog->lblTimeOut.Text());
        EXPECT_EQ(dialog->pbTimeOut.Position(), dialog->FSecondsLeft) << "the bar shows the count";
        if (tick < 60) {
            // The result stays mrNone through the 59th tick. Only the tick that brings the count
            // to 0 sets mrOk and stops the timer.
            EXPECT_EQ(dialog->Result(), mrNone) << "tick " << tick;
        }
    }
    std::vector<std::wstring> expected;
    for (int left = 59; left >= 0; --left)
        expected.push_back(std::to_wstring(left) + L" second(s) remained");
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(dialog->Result(), mrOk);
    EXPECT_FALSE(dialog->WarningTimer.Enabled());
}

// Ticks stop while the computer sleeps: on resume the dialog reads the time left at once, shows
// it truly, and never acts once the action time has passed by more than a few seconds.
TEST_F(WarningDialog, AResumeShowsTheTrueTimeLeftOrEndsWithoutActing) {
    // Each row sets the time left at resume. 12400 ms shows as 13, so a part second counts as a
    // whole one. -800 ms is just past the action time and ends with mrOk. Eighteen hours past ends
    // with mrMissed.
    const struct {
        const char* name;
        std::int64_t leftAtResume;
        const wchar_t* label;
        int result;
    } rows[] = {
        {"before the action time", 12400, L"13 second(s) remained", mrNone},
        {"a moment after it", -800, L"0 second(s) remained", mrOk},
        {"the next morning", -18 * 3600000LL, L"0 second(s) remained", mrMissed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TformWarning d;
        std::int64_t left = 59800;
        // The lambda reads left by reference, so assigning left changes what the next read
        // returns.
        d.TimeLeft = [&] { return left; };
        d.Create(owner);
        d.WarningTimerTimer();
        left = row.leftAtResume;
        // The resume broadcast makes the dialog read the time at once, without waiting for a tick.
        SendMessageW(d.Handle(), WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
        EXPECT_EQ(d.lblTimeOut.Text(), row.label);
        EXPECT_EQ(d.pbTimeOut.Position(), d.FSecondsLeft);
        EXPECT_EQ(d.Result(), row.result);
        // The timer keeps running only while no result is set.
        EXPECT_EQ(d.WarningTimer.Enabled(), row.result == mrNone);
    }
}

TEST_F(WarningDialog, EndsAsTheUserOrTheCountdownSays) {
    struct Scenario {
        const char* name;
        std::function<void(TformWarning&)> act;
        int result;
        // A second step, once the messages of the first have been handled.
        std::function<void(TformWarning&)> then = nullptr;
        // The minutes the user postponed by; 0: no postponing.
        int postponed = 0;
    };
    // A press of the left button on the Postpone button's arrow part.
    const auto clickArrow = [](TformWarning& d) {
        RECT r;
        GetClientRect(d.btnPostpone.Handle(), &r);
        // The point 4 pixels inside the right edge, at mid height, is on the arrow part rather
        // than on the main part of the button.
        const LPARAM at = MAKELPARAM(r.right - 4, r.bottom / 2);
        PostMessageW(d.btnPostpone.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(d.btnPostpone.Handle(), WM_LBUTTONUP, 0, at);
    };
    const auto click = [](const Button& b) { SendMessageW(b.Handle(), BM_CLICK, 0, 0); };
    // Each scenario gives an action, the expected result, an optional second step and the minutes
    // expected to be postponed.
    const Scenario scenarios[] = {
        {"Do it now! clicked", [&](TformWarning& d) { click(d.btnDoIt); }, mrOk},
        {"Abort clicked", [&](TformWarning& d) { click(d.btnAbort); }, mrAbort},
        {"closed by the window system",
         [](TformWarning& d) { PostMessageW(d.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }, mrCancel},
        {"Escape, then Enter on the focused Abort",
         [](TformWarning& d) {
             PressKey(VK_ESCAPE);
             // Escape must have left the dialog open for Enter to count.
             PostMessageW(d.Handle(), WM_NULL, 0, 0);
             PressKey(VK_RETURN);
         },
         mrAbort},
        {"Tab past Postpone to Do it now!, then Space",
         [](TformWarning&) {
             // From the focused Abort, the first Tab reaches Postpone and the second reaches Do it
             // now!, which Space presses.
             PressKey(VK_TAB);
             PressKey(VK_TAB);
         },
         mrOk, [](TformWarning&) { PressKey(VK_SPACE); }},
        {"Postpone clicked", [&](TformWarning& d) { click(d.btnPostpone); }, mrPostpone, nullptr,
         10},
        {"Alt+P",
         [](TformWarning&) {
             // Alt+P presses Postpone by its mnemonic and postpones 10 minutes, as a plain click
             // does.
             Type({VK_MENU, 'P'});
         },
         mrPostpone, nullptr, 10},
        {"Tab to Postpone, Down, then 3 in its menu",
         [](TformWarning&) {
             PressKey(VK_TAB);
             PostMessageW(GetFocus(), WM_NULL, 0, 0);
         },
         mrPostpone,
         [](TformWarning&) {
             // Down opens the split button's menu.
             PressKey(VK_DOWN);
             // Taken by the menu's own loop.
             PressKey('3');
         },
         30},
        {"its arrow clicked, then 6 in its menu", clickArrow, mrPostpone,
         [](TformWarning&) { PressKey('6'); }, 60},
        {"its arrow clicked, then Escape: the menu closes, the warning stays", clickArrow, mrAbort,
         [&](TformWarning& d) {
             PressKey(VK_ESCAPE);
             PostMessageW(d.btnAbort.Handle(), BM_CLICK, 0, 0);
         }},
        // A multi-line edit would take these keys, and close its dialog on Escape.
        {"Escape and Enter in the text, then Do it now! clicked",
         [](TformWarning& d) {
             d.Memo1.SetFocus();
             PressKey(VK_ESCAPE);
             PressKey(VK_RETURN);
         },
         mrOk, [&](TformWarning& d) { click(d.btnDoIt); }},
        {"the countdown runs out",
         [](TformWarning& d) {
             // Sixty ticks run the count out, as in the countdown test.
             for (int i = 0; i < 60; ++i)
                 d.WarningTimerTimer();
         },
         mrOk},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        TformWarning d;
        d.TimeLeft = SecondsApart();
        std::vector<int> postponed;
        // Every OnPostpone call is recorded, so a second call, or a call where none is due, fails
        // the comparison.
        d.OnPostpone = [&](int minutes) { postponed.push_back(minutes); };
        d.Create(owner);
        d.FActionName = L"Turn Off";
        bool ownerEnabledWhileOpen = true;
        HWND focusAtOpen = nullptr;
        bool visibleWhileOpen = false;
        // The first step looks at the dialog just after it opens, before any scenario input.
        std::deque<std::function<void()>> steps{
            [&] {
                ownerEnabledWhileOpen = IsWindowEnabled(owner);
                focusAtOpen = GetFocus();
                visibleWhileOpen = IsWindowVisible(d.Handle());
            },
            [&] { s.act(d); },
            [&] {
                if (s.then)
                    s.then(d);
            },
        };
        AddCloseFallback(steps, d.Handle());
        UiSteps driver(std::move(steps));
        const Reports reports = ShowAndWait(d);
        EXPECT_EQ(reports.last, s.result);
        // Every scenario must report exactly once, including those with several inputs.
        EXPECT_EQ(reports.count, 1) << "reported once";
        // A postponed value of 0 expects no call at all.
        EXPECT_EQ(postponed, s.postponed ? std::vector<int>{s.postponed} : std::vector<int>{});

        EXPECT_TRUE(visibleWhileOpen);
        EXPECT_TRUE(ownerEnabledWhileOpen) << "modeless: the owner stays enabled";
        EXPECT_EQ(focusAtOpen, d.btnAbort.Handle()) << "Abort has the focus when it opens";
        EXPECT_FALSE(IsWindowVisible(d.Handle()));
        EXPECT_FALSE(d.WarningTimer.Enabled());
    }
}

// Opening returns at once with the dialog up and its owner free; the result comes once the
// message that ended it is done, only the first way of ending counts, and the owner may
// destroy the dialog inside the report.
TEST_F(WarningDialog, ReportsOnceAfterTheMessageThatEndedIt) {
    const struct {
        const char* name;
        std::function<void(TformWarning&)> first;
        int result;
    } rows[] = {
        {"Do it now! clicked",
         [](TformWarning& w) { SendMessageW(w.btnDoIt.Handle(), BM_CLICK, 0, 0); }, mrOk},
        {"closed from outside", [](TformWarning& w) { w.Close(); }, mrAbort},
        {"the countdown ran out", [](TformWarning& w) { w.End(mrOk); }, mrOk},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Reports reports;
        std::unique_ptr<TformWarning> w;
        bool aliveInReport = false;
        int postponed = 0;
        // OpenWarning takes the owner, the action name, a flag left false here, the time-left
        // function and the postpone callback, and shows the dialog at once. The report resets w,
        // destroying the dialog from inside its own report.
        w = OpenWarning(owner, {L"Restart", false, SecondsApart(), [&](int) { ++postponed; }},
                        [&](int result) {
                            reports.Taker()(result);
                            aliveInReport = w && IsWindow(w->Handle());
                            w.reset();
                        });
        ASSERT_TRUE(w);
        HWND h = w->Handle();
        EXPECT_TRUE(IsWindowVisible(h));
        EXPECT_TRUE(IsWindowEnabled(owner));

        // The first way of ending. Its result must not be reported while that message is still
        // being handled.
        row.first(*w);
        EXPECT_EQ(reports.count, 0) << "not inside the message that ended it";
        EXPECT_FALSE(IsWindowVisible(h));
        EXPECT_FALSE(w->WarningTimer.Enabled());
        // Later ways of ending change nothing, and move nothing.
        SendMessageW(w->btnPostpone.Handle(), BM_CLICK, 0, 0);
        SendMessageW(w->btnAbort.Handle(), BM_CLICK, 0, 0);
        SendMessageW(h, WM_CLOSE, 0, 0);
        w->Close();
        // Pumping lets the deferred report arrive. By then the later clicks, the close message and
        // the second Close must have left the first result as the only one.
        Pump(150);
        EXPECT_EQ(reports.count, 1);
        EXPECT_EQ(reports.last, row.result);
        EXPECT_TRUE(aliveInReport);
        EXPECT_EQ(postponed, 0);
        EXPECT_FALSE(w);
        EXPECT_FALSE(IsWindow(h)) << "destroyed inside its report";
    }
}

// Destroyed by its owner before it reported, it goes without a report.
TEST_F(WarningDialog, DestroyedBeforeItReportsItGoesSilently) {
    // Both a running dialog and one whose report is still waiting are destroyed before any message
    // is pumped.
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "ended, report waiting" : "running");
        Reports reports;
        auto w = OpenWarning(owner, {L"Restart", false, SecondsApart(), nullptr}, reports.Taker());
        HWND h = w->Handle();
        if (ended)
            SendMessageW(w->btnDoIt.Handle(), BM_CLICK, 0, 0);
        // Resetting destroys the window at once. The pump afterwards would deliver any report left
        // queued.
        w.reset();
        EXPECT_FALSE(IsWindow(h));
        Pump(150);
        EXPECT_EQ(reports.count, 0);
    }
}

// Its owner destroys it while the Postpone menu is open (a cancel from elsewhere, handled in the
// menu's loop): the menu closes and nothing is reported or postponed.
TEST_F(WarningDialog, DestroyedWhileThePostponeMenuIsOpenGoesSilently) {
    std::vector<int> postponed;
    Reports reports;
    bool menuShown = false;
    auto w = OpenWarning(
        owner, {L"Turn Off", false, SecondsApart(), [&](int m) { postponed.push_back(m); }},
        reports.Taker());
    HWND h = w->Handle();
    // Focusing Postpone and pressing Down opens its menu. The next step finds the menu by its
    // system class and destroys the dialog while the menu's loop runs.
    std::deque<std::function<void()>> steps{
        [&] {
            w->btnPostpone.SetFocus();
            PressKey(VK_DOWN);
        },
        [&] {
            HWND menu = FindWindowW(L"#32768", nullptr);
            menuShown = menu && IsWindowVisible(menu);
            w.reset();
        },
    };
    // Ten empty steps, then EndMenu closes any menu the destruction left open.
    for (int i = 0; i < 10; ++i)
        steps.push_back([] {});
    steps.push_back([] { EndMenu(); });
    UiSteps driver(std::move(steps));
    // No report comes here, so a fixed pump time drives the steps instead of waiting for one.
    Pump(1200);
    EXPECT_TRUE(menuShown);
    EXPECT_FALSE(w);
    EXPECT_FALSE(IsWindow(h));
    HWND menu = FindWindowW(L"#32768", nullptr);
    EXPECT_FALSE(menu && IsWindowVisible(menu));
    EXPECT_EQ(reports.count, 0);
    EXPECT_TRUE(postponed.empty());
}

// The countdown runs out while the Postpone menu is open: the menu closes, nothing is
// postponed, and the report waits until the menu's loop has let go of the dialog, which its
// owner then destroys.
TEST_F(WarningDialog, EndingWhileThePostponeMenuIsOpenReportsOnceItHasClosed) {
    std::int64_t left = 59800;
    std::vector<int> postponed;
    Reports reports;
    bool menuShown = false;
    bool menuAtReport = true;
    std::unique_ptr<TformWarning> w;
    w = OpenWarning(
        owner, {L"Turn Off", false, [&] { return left; }, [&](int m) { postponed.push_back(m); }},
        [&](int result) {
            HWND menu = FindWindowW(L"#32768", nullptr);
            menuAtReport = menu && IsWindowVisible(menu);
            reports.Taker()(result);
            w.reset();
        });
    HWND h = w->Handle();
    std::deque<std::function<void()>> steps{
        [&] {
            RECT r;
            GetClientRect(w->btnPostpone.Handle(), &r);
            const LPARAM at = MAKELPARAM(r.right - 4, r.bottom / 2);
            PostMessageW(w->btnPostpone.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageW(w->btnPostpone.Handle(), WM_LBUTTONUP, 0, at);
        },
        [&] {
            HWND menu = FindWindowW(L"#32768", nullptr);
            menuShown = menu && IsWindowVisible(menu);
            // A negative time left makes the next tick end the countdown while the menu is still
            // open.
            left = -500;
            w->WarningTimerTimer();
        },
    };
    AddCloseFallback(steps, h);
    UiSteps driver(std::move(steps));
    MSG msg;
    // Waits for the report rather than for a fixed time, then pumps 150 ms more to catch a second
    // one.
    while (reports.count == 0 && GetMessageW(&msg, nullptr, 0, 0) > 0)
        Application::Instance().Dispatch(msg);
    Pump(150);
    EXPECT_TRUE(menuShown);
    // The menu must be gone when the report runs, so the owner may safely destroy the dialog
    // inside it.
    EXPECT_FALSE(menuAtReport);
    EXPECT_EQ(reports.count, 1);
    EXPECT_EQ(reports.last, mrOk);
    EXPECT_TRUE(postponed.empty());
    EXPECT_FALSE(w);
    EXPECT_FALSE(IsWindow(h));
}

// With ZELVORA_SHOTS naming a folder, saves the open dialog as warning-dialog.png there.
TEST_F(WarningDialog, Screenshot) {
    const char* folder = std::getenv("ZELVORA_SHOTS");
    // An unset or empty variable skips the test rather than failing it.
    if (!folder || !*folder)
        GTEST_SKIP() << "ZELVORA_SHOTS not set";
    TformWarning& d = *dialog;
    d.FActionName = L"Hibernate";
    // With the extra line, after a change of settings has laid it out again.
    d.FAsksPrograms = true;
    std::string saved;
    // WM_SETTINGCHANGE lays the dialog out again, and the empty step gives that a turn before the
    // shot.
    std::deque<std::function<void()>> steps{
        [&] { SendMessageW(d.Handle(), WM_SETTINGCHANGE, 0, 0); },
        [] {},
        [&] {
            saved = std::string(folder) + "/warning-dialog.png";
            SaveWindowShot(d.Handle(), saved);
            SendMessageW(d.btnAbort.Handle(), BM_CLICK, 0, 0);
        },
    };
    AddCloseFallback(steps, d.Handle());
    UiSteps driver(std::move(steps), 300);
    EXPECT_EQ(ShowAndWait(d).last, mrAbort);
    std::ifstream check(saved, std::ios::binary);
    EXPECT_TRUE(check.good()) << saved;
}

// The tick, with the dialog replaced by a stand-in that answers as each case says.
class TickOfSchedule : public FormFixture {
protected:
    std::vector<std::wstring> warnedNames;
    std::vector<TDateTime> warnedAt;
    std::deque<int> answers;
    // What the user does while the stand-in warning shows, before it answers.
    std::function<void(TformOption&)> whileWarning;

    TformOption& CreateWithStandIn() {
        FormServices s = Services();
        // Replaces the warning with a lambda that checks the owner, records the name and clock
        // time, and answers from answers, giving mrOk once they run out.
        s.ShowWarning = [this](HWND owner, const std::wstring& name) {
            EXPECT_EQ(owner, form->Handle());
            warnedNames.push_back(name);
            warnedAt.push_back(clock->now);
            // The schedule's timer keeps ticking inside the dialog's loop.
            SendMessageW(form->Handle(), WM_TIMER, form->Timer.Id(), 0);
            if (whileWarning)
                whileWarning(*form);
            const int answer = answers.empty() ? mrOk : answers.front();
            if (!answers.empty())
                answers.pop_front();
            return answer;
        };
        return Create(std::move(s));
    }

    // As Apply leaves a schedule.
    void Arm(TformOption& f, TDateTime armedAt, TDateTime actionTime) {
        clock->now = armedAt;
        // The schedule is armed only when the action lies ahead of the arming time.
        ArmAt(f, actionTime, clock->now < actionTime);
    }

    // A tick of the schedule's timer, through the window procedure as the system delivers it.
    void TickAt(TformOption& f, TDateTime t) {
        clock->now = t;
        SendMessageW(f.Handle(), WM_TIMER, f.Timer.Id(), 0);
        // Pumps while a real warning window exists, so a tick that opens the real dialog returns
        // only after the dialog has closed.
        PumpWhile([] { return FindWindowW(WarningWindowClass, nullptr) != nullptr; });
    }
};

TEST_F(TickOfSchedule, OpensTheWarningOnceAtOrAfterTheTriggerSecondOrReportsAMiss) {
    // The message names the action time used by every row below.
    constexpr wchar_t Missed[] =
        L"The scheduled action was missed: it was due on 3/14/2024 10:10:20 AM.";
    struct Step {
        enum { Tick, Disable } what;
        TDateTime at;
    };
    struct Row {
        const char* name;
        TDateTime armedAt;
        TDateTime actionTime;
        std::vector<Step> steps;
        std::deque<int> answers;
        std::vector<TDateTime> warnedAt;
        std::size_t actionsRun;
        // An empty optional leaves the timer unchecked. false also requires Disable1 checked and
        // tray icon 1.
        std::optional<bool> armedAfter;
        bool missedBalloon;
    };
    const TDateTime armed = At(10, 0, 20, 500);
    const TDateTime action = At(10, 10, 20, 500);
    // The action at 10:10:20.5 puts the warning second at 10:09:20.5. A tick at 10:09:19.5 does
    // nothing, 10:09:20.5 warns, 10:09:21.5 does not warn again, and 10:09:24.2 still warns, only
    // late. With the action at 10:01:20.5, the warning second is the arming moment, so the first
    // tick warns.
    const Row rows[] = {
        {"on time",
         armed,
         action,
         {{Step::Tick, At(10, 9, 19, 500)},
          {Step::Tick, At(10, 9, 20, 500)},
          {Step::Tick, At(10, 9, 21, 500)}},
         {mrOk},
         {At(10, 9, 20, 500)},
         1,
         {},
         false},
        {"a few seconds late",
         armed,
         action,
         {{Step::Tick, At(10, 9, 19, 800)}, {Step::Tick, At(10, 9, 24, 200)}},
         {mrOk},
         {At(10, 9, 24, 200)},
         1,
         {},
         false},
        {"a schedule of 1 minute: its trigger second is already over at the first tick",
         armed,
         At(10, 1, 20, 500),
         {{Step::Tick, At(10, 0, 21, 500)}, {Step::Tick, At(10, 0, 22, 500)}},
         {mrOk},
         {At(10, 0, 21, 500)},
         1,
         {},
         false},
        {"woken inside the last minute",
         armed,
         action,
         {{Step::Tick, At(10, 10, 0)}},
         {mrOk},
         {At(10, 10, 0)},
         1,
         {},
         false},
        {"slept through the action time",
         armed,
         action,
         {{Step::Tick, At(10, 9, 10)}, {Step::Tick, At(10, 25, 0)}, {Step::Tick, At(10, 25, 1)}},
         {},
         {},
         0,
         false,
         true},
        {"woken exactly at the action time",
         armed,
         action,
         {{Step::Tick, action}},
         {},
         {},
         0,
         false,
         true},
        {"closed by the window system",
         armed,
         action,
         {{Step::Tick, At(10, 9, 20, 500)}, {Step::Tick, At(10, 9, 21, 500)}},
         {mrCancel},
         {At(10, 9, 20, 500)},
         0,
         false,
         false},
        {"aborted, then armed again before the action time",
         armed,
         action,
         {{Step::Tick, At(10, 9, 20, 500)},
          {Step::Disable, At(10, 9, 40)},
          {Step::Tick, At(10, 9, 41)}},
         {mrAbort, mrOk},
         {At(10, 9, 20, 500), At(10, 9, 41)},
         1,
         {},
         false},
        {"aborted, then armed again after the action time",
         armed,
         action,
         {{Step::Tick, At(10, 9, 20, 500)},
          {Step::Disable, At(10, 10, 30)},
          {Step::Tick, At(10, 10, 31)}},
         {mrAbort},
         {At(10, 9, 20, 500)},
         0,
         false,
         true},
    };
    // One form serves all rows, each clearing the records, arming again and replaying its steps.
    // Position 0 is Turn Off, so each action run records EWX_POWEROFF | EWX_FORCE.
    auto& f = CreateWithStandIn();
    SetAppliedAction(f, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        warnedAt.clear();
        answers = row.answers;
        power->exitFlags.clear();
        // Clearing the balloon lets each row check only what its own steps showed.
        f.NotifyIcon.SetBalloonHint(L"");
        Arm(f, row.armedAt, row.actionTime);
        ASSERT_TRUE(f.Timer.Enabled());
        for (const Step& step : row.steps) {
            if (step.what == Step::Tick) {
                TickAt(f, step.at);
            } else {
                clock->now = step.at;
                // The row's time is set before Disable, so the schedule is armed again against
                // that time. After the action time, the next tick reports a miss.
                f.Disable1Click();
                EXPECT_TRUE(f.Timer.Enabled()) << "Disable arms a disarmed schedule again";
            }
        }
        EXPECT_EQ(warnedAt, row.warnedAt);
        EXPECT_EQ(power->exitFlags,
                  std::vector<UINT>(row.actionsRun, static_cast<UINT>(EWX_POWEROFF | EWX_FORCE)));
        if (row.armedAfter) {
            EXPECT_EQ(f.Timer.Enabled(), *row.armedAfter);
        }
        if (row.armedAfter == false) {
            EXPECT_TRUE(f.Disable1.Checked());
            EXPECT_EQ(f.NotifyIcon.IconIndex(), 1);
        }
        EXPECT_EQ(f.NotifyIcon.BalloonHint(), row.missedBalloon ? Missed : L"");
        if (row.missedBalloon) {
            EXPECT_EQ(f.NotifyIcon.BalloonTitle(), L"Warning");
            EXPECT_EQ(f.NotifyIcon.BalloonFlags(), NIIF_WARNING);
            // Focus assist may hide the balloon: the hint and the status line keep it.
            EXPECT_EQ(f.NotifyIcon.Hint().rfind(Missed, 0), 0u);
            EXPECT_EQ(f.lblStatus.Text().rfind(Missed, 0), 0u);
            // Acknowledging takes the message off the status line.
            f.Model().Acknowledge();
            EXPECT_EQ(f.lblStatus.Text().find(Missed), std::wstring::npos);
        }
        // No row may show an error box.
        EXPECT_TRUE(errors->shown.empty());
    }
}

TEST_F(TickOfSchedule, RunsTheCodeOfTheItemAtTheChosenPosition) {
    const struct {
        bool hibernateRemoved;
        bool standbyRemoved;
        std::uint8_t position;
        const wchar_t* name;
        std::vector<UINT> exits;
        std::vector<bool> suspends; // true: hibernate
        int locks;
        int displayOffs;
    } rows[] = {
        {false, false, 2, L"Standby", {}, {false}, 0, 0},
        {false, true, 2, L"Hibernate", {}, {true}, 0, 0},
        {true, true, 1, L"Restart", {EWX_REBOOT | EWX_FORCE}, {}, 0, 0},
        {true, true, 0, L"Turn Off", {EWX_POWEROFF | EWX_FORCE}, {}, 0, 0},
        {false, false, 4, L"Lock", {}, {}, 1, 0},
        {true, true, 3, L"Turn off display", {}, {}, 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "position " << int(row.position));
        warnedNames.clear();
        power->exitFlags.clear();
        power->suspends.clear();
        power->locks = power->displayOffs = 0;
        // A fresh form per row, so removed list items do not carry over to the next row.
        auto& f = CreateWithStandIn();
        // Index 3 goes before index 2, so index 2 still names the same item when its turn comes.
        // With both gone, position 3 holds Turn off display; with only index 2 gone, position 2
        // holds Hibernate.
        if (row.hibernateRemoved)
            f.cboJob.DeleteItem(3);
        if (row.standbyRemoved)
            f.cboJob.DeleteItem(2);
        SetAppliedAction(f, row.position);
        // Every row arms the same ten-minute schedule and ticks at its warning second, so one
        // warning and one action follow.
        Arm(f, At(10, 0, 20, 500), At(10, 10, 20, 500));
        TickAt(f, At(10, 9, 20, 500));
        EXPECT_EQ(warnedNames, std::vector<std::wstring>{row.name});
        EXPECT_EQ(power->exitFlags, row.exits);
        EXPECT_EQ(power->suspends, row.suspends);
        EXPECT_EQ(power->locks, row.locks);
        EXPECT_EQ(power->displayOffs, row.displayOffs);
    }
}

TEST_F(TickOfSchedule, TheRealDialogOpensOverTheOptionsWindowAndAbortDisarms) {
    auto& f = Create();
    SetAppliedAction(f, 0);
    Arm(f, At(10, 0, 20, 500), At(10, 10, 20, 500));
    std::wstring firstLine;
    bool optionsDisabled = false;
    std::deque<std::function<void()>> steps{
        [&] {
            // Runs inside the real dialog's loop: reads the first message line and the options
            // window's state, then presses Abort.
            HWND d = FindWindowW(WarningWindowClass, L"Zelvora");
            ASSERT_TRUE(d);
            firstLine = Lines(TextOf(FindWindowExW(d, nullptr, L"Edit", nullptr)))[0];
            optionsDisabled = !IsWindowEnabled(f.Handle());
            SendMessageW(FindWindowExW(d, nullptr, L"Button", L"&Abort"), BM_CLICK, 0, 0);
        },
    };
    for (int i = 0; i < 20; ++i)
        steps.push_back([] {});
    // If the dialog is still open after twenty steps, closing it lets TickAt return.
    steps.push_back([] {
        if (HWND d = FindWindowW(WarningWindowClass, L"Zelvora"))
            PostMessageW(d, WM_CLOSE, 0, 0);
    });
    UiSteps driver(std::move(steps));
    TickAt(f, At(10, 9, 20, 500));

    EXPECT_EQ(firstLine, L"Your computer is scheduled for Turn Off in less than a minute. ");
    // The options window is disabled while the warning shows and enabled again after it closes.
    EXPECT_TRUE(optionsDisabled);
    EXPECT_TRUE(IsWindowEnabled(f.Handle()));
    // Abort disarms the schedule: the timer stops, Disable1 is checked, tray icon 1 shows and
    // nothing runs.
    EXPECT_FALSE(f.Timer.Enabled());
    EXPECT_TRUE(f.Disable1.Checked());
    EXPECT_EQ(f.NotifyIcon.IconIndex(), 1);
    EXPECT_TRUE(power->exitFlags.empty());
    EXPECT_FALSE(FindWindowW(WarningWindowClass, L"Zelvora")) << "the dialog is freed";
}

// A weekly Apply whose registry write fails leaves the armed schedule whole: its action time
// stays with its trigger, so the hint and the tick name it, never 30/12/1899.
TEST_F(TickOfSchedule, AFailedApplyLeavesTheArmedScheduleWhole) {
    const struct {
        const char* name;
        std::vector<int> days; // Monday 0; the clock's day is a Thursday
    } rows[] = {
        {"one day, not today: no action time of its own", {4}},
        {"today and another day: an action time of its own", {3, 4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        errors->shown.clear();
        warnedAt.clear();
        power->exitFlags.clear();
        registry.refuseWritesUnder.clear();
        auto& f = CreateWithStandIn();
        // OK with the default settings arms a schedule ten minutes ahead of the clock. Its action
        // and trigger times are kept to compare after the failed Apply.
        clock->now = At(10, 0, 20, 500);
        f.btnOKClick();
        ASSERT_TRUE(f.Timer.Enabled()) << "ten minutes from now";
        const TDateTime action = f.Model().FActionTime;
        const TDateTime trigger = f.Model().FTriggerTime;

        f.rbWeek.SetChecked(true);
        for (int day : row.days)
            f.lbWeekDays.SetChecked(day, true);
        f.dtWeekTime.SetTime(At(22, 0, 0));
        // Writes under RunKey now fail, so the weekly Apply below errors out when it reaches the
        // registry.
        registry.refuseWritesUnder = RunKey;
        // Clicks Button1 through WM_COMMAND, as the system delivers a click.
        SendMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(f.Button1.Id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(f.Button1.Handle()));
        EXPECT_EQ(errors->Texts(),
                  std::vector<std::wstring>{L"Error in writting schedule in Registry."});
        EXPECT_TRUE(f.Timer.Enabled());
        EXPECT_EQ(f.Model().FActionTime, action);
        EXPECT_EQ(f.Model().FTriggerTime, trigger);
        f.NotifyIconMouseMove();
        // The hint still names the old action time, ten minutes away.
        EXPECT_EQ(f.NotifyIcon.Hint(),
                  L"Turn Off is scheduled on 3/14/2024 10:10:20 AM (in 10 min)");

        // The original warning second still warns, Turn Off runs, and no missed balloon appears.
        TickAt(f, At(10, 9, 20, 500));
        EXPECT_EQ(warnedAt, std::vector<TDateTime>{At(10, 9, 20, 500)});
        EXPECT_EQ(power->exitFlags, std::vector<UINT>{EWX_POWEROFF | EWX_FORCE});
        EXPECT_EQ(f.NotifyIcon.BalloonHint(), L"");
    }
}

// Postponed from the warning or from the tray menu while it shows: nothing runs now, the hint
// names the new time, and the warning comes again a minute before it.
TEST_F(TickOfSchedule, PostponeMovesTheActionLaterAndWarnsAgain) {
    // Postponing 10 minutes moves 10:10:20.5 to 10:20:20.5, 11 minutes from the warning tick at
    // 10:09:20.5. The tray's 30 minutes gives 10:40:20.5, 31 minutes away.
    const struct {
        const char* name;
        std::function<void(TformOption&)> user;
        int answer;
        TDateTime actionAfter;
        const wchar_t* hint;
    } rows[] = {
        {"Postpone in the warning", [](TformOption& f) { EXPECT_TRUE(f.Model().Postpone(10)); },
         mrPostpone, At(10, 20, 20, 500),
         L"Turn Off is scheduled on 3/14/2024 10:20:20 AM (in 11 min)"},
        {"the tray menu's 30 minutes; the warning then closes",
         [](TformOption& f) { f.Postpone30.Click(); }, mrCancel, At(10, 40, 20, 500),
         L"Turn Off is scheduled on 3/14/2024 10:40:20 AM (in 31 min)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        warnedAt.clear();
        power->exitFlags.clear();
        auto& f = CreateWithStandIn();
        Arm(f, At(10, 0, 20, 500), At(10, 10, 20, 500));
        whileWarning = row.user;
        // The first answer ends the first warning. The second, mrOk, lets the action run at the
        // next warning.
        answers = {row.answer, mrOk};
        TickAt(f, At(10, 9, 20, 500));
        whileWarning = nullptr;
        EXPECT_TRUE(power->exitFlags.empty()) << "nothing runs at the old time";
        EXPECT_TRUE(f.Timer.Enabled());
        EXPECT_NEAR(f.Model().FActionTime, row.actionAfter, 1e-9);
        EXPECT_EQ(f.NotifyIcon.Hint(), row.hint);

        // A tick a minute after the old action time neither warns nor acts. The tick one minute
        // before the new time warns and runs the action.
        TickAt(f, AddMinutes(At(10, 10, 20, 500), 1));
        TickAt(f, AddMinutes(row.actionAfter, -1));
        EXPECT_EQ(warnedAt,
                  (std::vector<TDateTime>{At(10, 9, 20, 500), AddMinutes(row.actionAfter, -1)}));
        EXPECT_EQ(power->exitFlags, std::vector<UINT>{EWX_POWEROFF | EWX_FORCE});
        EXPECT_TRUE(errors->shown.empty()) << testing::PrintToString(errors->Texts());
    }
}

// Asked for one scheduled action, it asks programs to close; the next occurrence is forced
// again.
TEST_F(TickOfSchedule, GracefulForOneScheduledAction) {
    auto& f = CreateWithStandIn();
    // Sets the one-time graceful flag on the model directly. The first action asks with
    // EWX_FORCEIFHUNG, and the next armed schedule is forced again.
    SchedulerTestAccess::SetGracefulOnce(f.Model(), true);
    Arm(f, At(10, 0, 20, 500), At(10, 10, 20, 500));
    TickAt(f, At(10, 9, 20, 500));
    Arm(f, At(10, 20, 0), At(10, 30, 0));
    TickAt(f, At(10, 29, 0));
    EXPECT_EQ(power->exitFlags,
              (std::vector<UINT>{EWX_POWEROFF | EWX_FORCEIFHUNG, EWX_POWEROFF | EWX_FORCE}));
}

// The real dialog: its Postpone button, or the tray menu while it shows, closes it and moves
// the action; with programs asked to close, its message says so.
TEST_F(TickOfSchedule, TheRealDialogPostponesByItsButtonOrTheTrayMenu) {
    const struct {
        const char* name;
        bool graceful;
        std::function<void(TformOption&, HWND dialog)> user;
        TDateTime actionAfter;
    } rows[] = {
        {"its Postpone button", false,
         [](TformOption&, HWND d) {
             SendMessageW(FindWindowExW(d, nullptr, L"Button", L"&Postpone"), BM_CLICK, 0, 0);
         },
         At(10, 20, 20, 500)},
        {"the tray menu's 60 minutes", true, [](TformOption& f, HWND) { f.Postpone60.Click(); },
         At(11, 10, 20, 500)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto& f = Create();
        // SaveSettings stores the Graceful box, so the warning's message carries the programs line
        // when the box is set.
        f.cbGraceful.SetChecked(row.graceful);
        f.SaveSettings();
        Arm(f, At(10, 0, 20, 500), At(10, 10, 20, 500));
        std::vector<std::wstring> lines;
        std::deque<std::function<void()>> steps{
            [&] {
                HWND d = FindWindowW(WarningWindowClass, L"Zelvora");
                ASSERT_TRUE(d);
                // The message is read before acting, because the postponing closes the dialog.
                lines = Lines(TextOf(FindWindowExW(d, nullptr, L"Edit", nullptr)));
                row.user(f, d);
            },
        };
        for (int i = 0; i < 20; ++i)
            steps.push_back([] {});
        steps.push_back([] {
            if (HWND d = FindWindowW(WarningWindowClass, L"Zelvora"))
                PostMessageW(d, WM_CLOSE, 0, 0);
        });
        UiSteps driver(std::move(steps));
        TickAt(f, At(10, 9, 20, 500));
        EXPECT_FALSE(UiSteps::Done()) << "closed by the postponing, not by the fallback";
        EXPECT_FALSE(FindWindowW(WarningWindowClass, L"Zelvora"));
        EXPECT_TRUE(power->exitFlags.empty());
        EXPECT_TRUE(f.Timer.Enabled());
        EXPECT_NEAR(f.Model().FActionTime, row.actionAfter, 1e-9);
        ASSERT_GE(lines.size(), 3u);
        // The third line is the programs note exactly when graceful was set.
        EXPECT_EQ(lines[2] == L"Programs will be asked to close: one with unsaved work may hold "
                              L"the action back.",
                  row.graceful);
        EXPECT_TRUE(errors->shown.empty()) << testing::PrintToString(errors->Texts());
    }
}

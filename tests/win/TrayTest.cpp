// The notification-area icon and the tray menu of the options window.
#include "ActionCodes.h"
#include "FormFixture.h"
#include "PopupMenu.h"
#include "Resources.h"
#include "RegionalSettingsReader.h"
#include "TrayIcon.h"
#include "UiSteps.h"

#include <shellapi.h>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

// Builds a moment from calendar parts by adding the encoded time of day to the encoded date; the
// results are used without a check, so callers pass only valid parts.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return *TryEncodeDate(y, mo, d) + *TryEncodeTime(h, mi, s, ms);
}

// A callback message as the shell sends it once it speaks version 4.
void SendTrayEvent(HWND owner, UINT event, UINT id = 1, POINT at = {300, 200}) {
    // In the version 4 layout wParam carries the pointer's x and y and lParam carries the event in
    // its low word and the icon's id in its high word.
    SendMessageW(owner, TrayIcon::CallbackMessage, MAKEWPARAM(at.x, at.y), MAKELPARAM(event, id));
}

UINT TaskbarCreated() {
    // The same name always yields the same message id for the session, so this matches the id the
    // icon compares against when the taskbar is recreated.
    return RegisterWindowMessageW(L"TaskbarCreated");
}

// The window the icon reports to; it records the menus opened for it.
struct OwnerWindow {
    // Shared by every OwnerWindow and cleared by each constructor, so a test sees only the menus
    // opened since its fixture was built.
    static inline std::vector<HMENU> menusOpened;
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        // For this message wParam is the handle of the menu about to open, so the list records
        // exactly which menus were shown.
        if (m == WM_INITMENUPOPUP)
            menusOpened.push_back(reinterpret_cast<HMENU>(w));
        return DefWindowProcW(h, m, w, l);
    }
    OwnerWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TrayTestOwner";
        // Registration succeeds only the first time per process; later fixtures reuse the class,
        // which is harmless because the procedure is the same.
        RegisterClassW(&wc);
        handle = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        menusOpened.clear();
    }
    ~OwnerWindow() { DestroyWindow(handle); }
    HWND handle = nullptr;
};

} // namespace

// The icon alone, with the shell replaced by a recorder.
class TrayIconShell : public testing::Test {
protected:
    // A copy of the structure as it stood when the notifier was called, so later changes to the
    // icon do not alter what was recorded.
    struct Call {
        DWORD message;
        NOTIFYICONDATAW data;
    };
    std::vector<Call> calls;
    // Messages the fake shell answers with failure, letting a test make adding, modifying or
    // setting the version fail.
    std::set<DWORD> refused;
    OwnerWindow owner;
    // Two stock icons served by index through SetIcons, so a test can tell which picture reached
    // the shell by its handle.
    HICON pictures[2] = {LoadIconW(nullptr, IDI_ERROR), LoadIconW(nullptr, IDI_WARNING)};
    // Declared after every member MakeIcon reads, so they exist when it runs; as the last member
    // it is also destroyed first, so its closing NIM_DELETE still lands in `calls`.
    std::unique_ptr<TrayIcon> icon = MakeIcon();

    std::unique_ptr<TrayIcon> MakeIcon() {
        auto i = std::make_unique<TrayIcon>();
        // Every shell request is recorded first and then reported as succeeding unless its message
        // was put in `refused`.
        i->SetNotifier([this](DWORD message, const NOTIFYICONDATAW& data) {
            calls.push_back({message, data});
            return refused.count(message) == 0;
        });
        // Id 5 is the icon's own id; events carrying any other id are not meant for it.
        i->SetOwner(owner.handle, 5);
        i->SetIcons([this](int index) { return pictures[index]; });
        return i;
    }
    std::vector<DWORD> Messages() const {
        std::vector<DWORD> m;
        for (const auto& c : calls)
            m.push_back(c.message);
        return m;
    }
};

// Hint and picture set before Show are only stored; Show sends the add and then asks for version
// 4.
TEST_F(TrayIconShell, AddsWithHintPictureAndCallbackAndRemovesOnce) {
    icon->SetHint(L"Zelvora");
    icon->SetIconIndex(1);
    EXPECT_TRUE(calls.empty()) << "nothing reaches the shell before the icon is added";
    icon->Show();
    ASSERT_EQ(Messages(), (std::vector<DWORD>{NIM_ADD, NIM_SETVERSION}));
    const NOTIFYICONDATAW& add = calls[0].data;
    EXPECT_EQ(add.hWnd, owner.handle);
    EXPECT_EQ(add.uID, 5u);
    EXPECT_EQ(add.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP));
    EXPECT_EQ(add.uCallbackMessage, TrayIcon::CallbackMessage);
    EXPECT_EQ(add.hIcon, pictures[1]);
    EXPECT_STREQ(add.szTip, L"Zelvora");
    EXPECT_EQ(calls[1].data.uVersion, static_cast<UINT>(NOTIFYICON_VERSION_4));

    calls.clear();
    // Two removals and the destruction together must reach the shell as a single delete.
    icon->Remove();
    icon->Remove();
    icon.reset();
    EXPECT_EQ(Messages(), std::vector<DWORD>{NIM_DELETE});

    // With adding refused, Show throws the user-facing error and the icon does not count as
    // visible.
    refused = {NIM_ADD};
    auto refusing = MakeIcon();
    try {
        refusing->Show();
        ADD_FAILURE() << "a refused icon must fail the start";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(), L"Cannot create shell notification icon");
    }
    EXPECT_FALSE(refusing->Visible());
}

TEST_F(TrayIconShell, HintsAreCutAt127AndAnEqualHintTouchesNothing) {
    icon->SetHint(L"Zelvora");
    icon->Show();
    calls.clear();
    icon->SetHint(L"Zelvora");
    // Index 0 is what the icon shows when none was set, so like the unchanged hint it sends
    // nothing.
    icon->SetIconIndex(0);
    EXPECT_TRUE(calls.empty());

    // szTip holds 128 wide characters, so 127 of the 200 fit before the terminator; the second set
    // compares equal to the cut hint and sends nothing more.
    const std::wstring longHint(200, L'h');
    icon->SetHint(longHint);
    icon->SetHint(longHint);
    ASSERT_EQ(Messages(), std::vector<DWORD>{NIM_MODIFY}) << "the same long hint again is equal";
    EXPECT_EQ(icon->Hint(), longHint.substr(0, 127));
    EXPECT_EQ(std::wstring(calls[0].data.szTip), longHint.substr(0, 127));

    calls.clear();
    icon->SetIconIndex(1);
    ASSERT_EQ(Messages(), std::vector<DWORD>{NIM_MODIFY});
    EXPECT_EQ(calls[0].data.hIcon, pictures[1]);
}

TEST_F(TrayIconShell, BalloonsCutTitleAndTextAndPassTheFlagsOn) {
    icon->Show();
    // The flags travel unchanged into dwInfoFlags, whatever their value, including the plain
    // number 0x24.
    for (std::uint8_t flags : {std::uint8_t{0}, std::uint8_t{NIIF_WARNING}, std::uint8_t{0x24}}) {
        calls.clear();
        // szInfo holds 256 and szInfoTitle 64 characters, so the 300 and 70 characters are cut to
        // 255 and 63.
        icon->SetBalloonHint(std::wstring(300, L't'));
        icon->SetBalloonTitle(std::wstring(70, L'T'));
        icon->SetBalloonFlags(flags);
        icon->ShowBalloon();
        ASSERT_EQ(Messages(), std::vector<DWORD>{NIM_MODIFY});
        const NOTIFYICONDATAW& d = calls[0].data;
        EXPECT_TRUE(d.uFlags & NIF_INFO);
        EXPECT_EQ(std::wstring(d.szInfo), std::wstring(255, L't'));
        EXPECT_EQ(std::wstring(d.szInfoTitle), std::wstring(63, L'T'));
        EXPECT_EQ(d.dwInfoFlags, flags);
        EXPECT_EQ(d.uTimeout, 3000u);
    }
}

TEST_F(TrayIconShell, ComesBackWhenTheShellLosesIt) {
    icon->SetHint(L"armed");
    icon->SetIconIndex(0);
    icon->Show();
    calls.clear();
    // The icon claims the taskbar-created message and adds itself again with the hint and picture
    // it had.
    EXPECT_TRUE(icon->HandleMessage(TaskbarCreated(), 0, 0));
    ASSERT_EQ(Messages(), (std::vector<DWORD>{NIM_ADD, NIM_SETVERSION}));
    EXPECT_STREQ(calls[0].data.szTip, L"armed");
    EXPECT_EQ(calls[0].data.hIcon, pictures[0]);

    calls.clear();
    // A refused modify means the shell has lost the icon, so the icon adds itself again with the
    // new hint; the hint is checked on the add, the second call.
    refused = {NIM_MODIFY};
    icon->SetHint(L"changed");
    EXPECT_EQ(Messages(), (std::vector<DWORD>{NIM_MODIFY, NIM_ADD, NIM_SETVERSION}));
    EXPECT_STREQ(calls[1].data.szTip, L"changed");

    calls.clear();
    // After Remove the icon no longer re-adds itself when the taskbar comes back.
    icon->Remove();
    icon->HandleMessage(TaskbarCreated(), 0, 0);
    EXPECT_EQ(Messages(), std::vector<DWORD>{NIM_DELETE}) << "a removed icon stays away";
}

// The width of a picture handed to the shell, read while it still exists.
int IconWidth(HICON icon) {
    // GetIconInfo hands back new bitmaps that the caller must delete, which is why both are freed
    // before returning.
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return 0;
    BITMAP bitmap{};
    // A monochrome icon has no color bitmap; its mask then gives the width, which matches the
    // icon's width.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

// Drawn for the DPI the icon is shown at, and drawn again when that changes (another scaling, or
// the taskbar on another monitor); the same DPI again touches nothing.
TEST_F(TrayIconShell, PicturesFollowTheDpiTheIconIsShownAt) {
    std::vector<std::pair<DWORD, int>> widths;
    icon->SetNotifier([&](DWORD message, const NOTIFYICONDATAW& data) {
        // Records the picture's width only when the request carries an icon, and -1 otherwise, so
        // requests without a picture stay visible in the list.
        widths.emplace_back(message, data.uFlags & NIF_ICON ? IconWidth(data.hIcon) : -1);
        return refused.count(message) == 0;
    });
    UINT dpi = 96;
    // The reader returns the captured `dpi`, so the test moves the icon between DPIs by changing
    // that variable.
    icon->SetDpiReader([&] { return dpi; });
    // The widths checked below are the small-icon metric for each DPI, so from here on the
    // pictures come from this drawer.
    icon->SetIconDrawer(2, TformOption::TrayPicture);
    icon->SetIconIndex(1);
    icon->Show();
    ASSERT_FALSE(widths.empty());
    EXPECT_EQ(widths[0], std::make_pair(DWORD{NIM_ADD}, GetSystemMetricsForDpi(SM_CXSMICON, 96)));
    EXPECT_EQ(icon->IconDpi(), 96u);

    widths.clear();
    // The DPI is still 96, so FitToDpi reports no change and sends nothing.
    EXPECT_FALSE(icon->FitToDpi());
    EXPECT_TRUE(widths.empty()) << "the same DPI: nothing to draw";

    // Each new DPI gives a width above 16 pixels and exactly one modify carrying the redrawn
    // picture.
    for (const UINT next : {144u, 192u, 120u}) {
        SCOPED_TRACE(next);
        dpi = next;
        widths.clear();
        EXPECT_TRUE(icon->FitToDpi());
        const int wanted = GetSystemMetricsForDpi(SM_CXSMICON, next);
        EXPECT_GT(wanted, 16);
        EXPECT_EQ(widths, (std::vector<std::pair<DWORD, int>>{{NIM_MODIFY, wanted}}));
        EXPECT_EQ(icon->IconDpi(), next);
    }
    // A new taskbar gets the picture for its DPI.
    dpi = 144;
    widths.clear();
    // The re-add after a new taskbar uses the DPI read now, 144, not the one last drawn for.
    icon->HandleMessage(TaskbarCreated(), 0, 0);
    ASSERT_FALSE(widths.empty());
    EXPECT_EQ(widths[0], std::make_pair(DWORD{NIM_ADD}, GetSystemMetricsForDpi(SM_CXSMICON, 144)));

    // The other picture is drawn for that DPI too; a lost icon comes back with it.
    widths.clear();
    // With modifies refused, each change costs three requests: the refused modify, then add and
    // version.
    refused = {NIM_MODIFY};
    icon->SetIconIndex(0);
    dpi = 96;
    EXPECT_TRUE(icon->FitToDpi());
    // Entries 0 to 2 come from SetIconIndex at 144 and entries 3 to 5 from FitToDpi at 96, whose
    // modify and add both carry the 96 DPI width.
    ASSERT_EQ(widths.size(), 6u);
    const int small = GetSystemMetricsForDpi(SM_CXSMICON, 96);
    EXPECT_EQ(widths[3], std::make_pair(DWORD{NIM_MODIFY}, small));
    EXPECT_EQ(widths[4], std::make_pair(DWORD{NIM_ADD}, small));
}

// What the shell sends for the user's mouse events: once it speaks version 4 it follows each
// left release with NIN_SELECT and each right release with WM_CONTEXTMENU.
std::vector<UINT> ShellSends(const std::vector<UINT>& mouse, bool version4) {
    // Each mouse event is kept and, in version 4 only, followed by the event the shell adds after
    // it.
    std::vector<UINT> events;
    for (UINT event : mouse) {
        events.push_back(event);
        if (version4 && event == WM_LBUTTONUP)
            events.push_back(NIN_SELECT);
        if (version4 && event == WM_RBUTTONUP)
            events.push_back(WM_CONTEXTMENU);
    }
    return events;
}

TEST_F(TrayIconShell, ClicksFireOnceInEitherCallbackLayoutAlsoFromTheKeyboard) {
    const struct {
        const char* name;
        std::vector<UINT> events; // the mouse's, or as given when keyboard is set
        bool keyboard;
        int clicks;
        int moves;
    } rows[] = {
        {"press and release", {WM_LBUTTONDOWN, WM_LBUTTONUP}, false, 1, 0},
        {"double click",
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
         false,
         1,
         0},
        {"release without a press", {WM_LBUTTONUP}, false, 0, 0},
        {"right button", {WM_RBUTTONDOWN, WM_RBUTTONUP}, false, 0, 0},
        {"moves", {WM_MOUSEMOVE, WM_MOUSEMOVE}, false, 0, 2},
        // Version 4 only: Enter or Space on the focused icon, Enter on one the mouse selected.
        {"keyboard select", {NIN_KEYSELECT}, true, 1, 0},
        {"select", {NIN_SELECT}, true, 1, 0},
    };
    for (bool version4 : {true, false}) {
        // Refusing the version request leaves the icon in the older layout, where wParam is the
        // icon's id and lParam the event itself.
        refused = version4 ? std::set<DWORD>{} : std::set<DWORD>{NIM_SETVERSION};
        auto i = MakeIcon();
        i->Show();
        for (const auto& row : rows) {
            // Keyboard events exist only in version 4, so those rows are skipped in the older
            // layout.
            if (row.keyboard && !version4)
                continue;
            SCOPED_TRACE(testing::Message() << row.name << (version4 ? " (version 4)" : ""));
            int clicks = 0;
            int moves = 0;
            i->OnClick = [&] { ++clicks; };
            i->OnMouseMove = [&] { ++moves; };
            const std::vector<UINT> events =
                row.keyboard ? row.events : ShellSends(row.events, version4);
            // Every event goes to icon 5 and then to icon 6; only icon 5's events may count, so
            // for example the double click row still expects one click in all.
            for (UINT id : {5u, 6u}) {
                for (UINT event : events) {
                    const WPARAM w = version4 ? MAKEWPARAM(300, 200) : id;
                    const LPARAM l = version4 ? MAKELPARAM(event, id) : event;
                    // The callback message is claimed even when it names another icon.
                    EXPECT_TRUE(i->HandleMessage(TrayIcon::CallbackMessage, w, l));
                }
            }
            EXPECT_EQ(clicks, row.clicks) << "events of icon 6 are not ours";
            EXPECT_EQ(moves, row.moves);
        }
    }
    // Messages the icon does not know are left to the caller.
    EXPECT_FALSE(icon->HandleMessage(WM_USER, 0, 0));
}

// The right button in version 4, and the menu key or Shift+F10 on the focused icon, which
// anchor the menu at the icon; a menu the keyboard opened gives the focus back to the
// notification area once it closes.
TEST_F(TrayIconShell, TheMenuOpensOnceAtTheGivenPointAndFollowsUp) {
    MenuItem first;
    first.Caption = L"&First";
    MenuItem second;
    second.Caption = L"&Second";
    PopupMenu menu;
    menu.Items = {&first, &second};
    menu.Build(100, nullptr);
    icon->Menu = &menu;
    icon->Show();

    const struct {
        const char* name;
        std::vector<UINT> events;
        POINT at;
        bool focusBack;
    } rows[] = {
        {"right click", ShellSends({WM_RBUTTONDOWN, WM_RBUTTONUP}, true), {300, 200}, false},
        {"keyboard", {WM_CONTEXTMENU}, {120, 90}, true},
        {"right click after the keyboard",
         ShellSends({WM_RBUTTONDOWN, WM_RBUTTONUP}, true),
         {300, 200},
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        OwnerWindow::menusOpened.clear();
        calls.clear();
        std::vector<RECT> menuRects;
        // The first step records where the menu window, of the system's menu class, appeared and
        // closes it; the second records only if a menu is open again, catching a second opening.
        UiSteps steps({[&] {
                           RECT r{};
                           GetWindowRect(FindWindowW(L"#32768", nullptr), &r);
                           menuRects.push_back(r);
                           EndMenu();
                       },
                       [&] {
                           RECT r{};
                           if (GetWindowRect(FindWindowW(L"#32768", nullptr), &r))
                               menuRects.push_back(r);
                           EndMenu();
                       }});
        SendMessageW(owner.handle, WM_NULL, 0, 0);
        // The events go straight to the icon, with the row's point in wParam and icon id 5.
        for (UINT event : row.events)
            icon->HandleMessage(TrayIcon::CallbackMessage, MAKEWPARAM(row.at.x, row.at.y),
                                MAKELPARAM(event, 5));

        EXPECT_EQ(OwnerWindow::menusOpened, std::vector<HMENU>{menu.Handle()});
        // One recorded rectangle means the menu opened exactly once for the row.
        ASSERT_EQ(menuRects.size(), 1u);
        // The menu's top-left corner lands on the point the event carried.
        EXPECT_EQ(menuRects[0].left, row.at.x);
        EXPECT_EQ(menuRects[0].top, row.at.y);
        // Only a menu the keyboard opened ends by handing the focus back through NIM_SETFOCUS for
        // icon 5.
        const bool focusBack =
            !calls.empty() && calls.back().message == NIM_SETFOCUS && calls.back().data.uID == 5;
        EXPECT_EQ(focusBack, row.focusBack) << testing::PrintToString(Messages());
        MSG follow;
        // At least one message is waiting after the menu closes; the rest are drained so the next
        // row starts empty.
        EXPECT_TRUE(PeekMessageW(&follow, owner.handle, WM_NULL, WM_NULL, PM_REMOVE))
            << "the posted follow-up lets the menu close when the user clicks elsewhere";
        while (PeekMessageW(&follow, owner.handle, WM_NULL, WM_NULL, PM_REMOVE)) {
        }
    }
}

class TrayOfOptionsWindow : public FormFixture {};

TEST_F(TrayOfOptionsWindow, StartsGreyWithDisableCheckedAndTheFixedMenu) {
    auto& f = Create();
    // The fixed picture 1 and Disable checked with the timer off mean no schedule is armed at
    // start.
    EXPECT_TRUE(f.NotifyIcon.Visible());
    EXPECT_EQ(f.NotifyIcon.IconIndex(), 1);
    EXPECT_EQ(f.NotifyIcon.Hint(), L"Zelvora");
    EXPECT_TRUE(f.Disable1.Checked());
    EXPECT_FALSE(f.Timer.Enabled());
    EXPECT_EQ(ImageList_GetImageCount(f.ilTrayIcons.get()), 2);
    // The hint is refreshed when the pointer moves over the icon.
    SendTrayEvent(f.Handle(), WM_MOUSEMOVE);
    EXPECT_EQ(f.NotifyIcon.Hint(), L"No schedule is set for today");

    const struct {
        const MenuItem& item;
        HMENU menu;
        int position;
        const wchar_t* caption; // empty: a separator
        int picture;
        int tag;
    } rows[] = {
        {f.Option1, f.PopupMenu1.Handle(), 0, L"&Options...", 5, 0},
        {f.N1, f.PopupMenu1.Handle(), 1, L"", -1, 0},
        {f.Action1, f.PopupMenu1.Handle(), 2, L"&Action", 0, 0},
        {f.Shutdown1, GetSubMenu(f.PopupMenu1.Handle(), 2), 0, L"T&urn Off", 0, 0},
        {f.Restart1, GetSubMenu(f.PopupMenu1.Handle(), 2), 1, L"&Restart", 1, 1},
        {f.Logoff1, GetSubMenu(f.PopupMenu1.Handle(), 2), 2, L"L&og off", 4, 9},
        {f.N3, GetSubMenu(f.PopupMenu1.Handle(), 2), 3, L"", -1, 0},
        {f.Standby1, GetSubMenu(f.PopupMenu1.Handle(), 2), 4, L"&Standby", 2, 2},
        {f.Hibernate1, GetSubMenu(f.PopupMenu1.Handle(), 2), 5, L"&Hibernate", 3, 3},
        {f.N5, GetSubMenu(f.PopupMenu1.Handle(), 2), 6, L"", -1, 0},
        {f.Lock1, GetSubMenu(f.PopupMenu1.Handle(), 2), 7, L"&Lock", LockPicture, ActionLock},
        {f.DisplayOff1, GetSubMenu(f.PopupMenu1.Handle(), 2), 8, L"Turn off &display",
         DisplayOffPicture, ActionDisplayOff},
        {f.N2, f.PopupMenu1.Handle(), 3, L"", -1, 0},
        {f.Disable1, f.PopupMenu1.Handle(), 4, L"&Disable", -1, 0},
        {f.Postpone1, f.PopupMenu1.Handle(), 5, L"&Postpone", -1, 0},
        {f.Postpone10, GetSubMenu(f.PopupMenu1.Handle(), 5), 0, L"&10 minutes", -1, 10},
        {f.Postpone30, GetSubMenu(f.PopupMenu1.Handle(), 5), 1, L"&30 minutes", -1, 30},
        {f.Postpone60, GetSubMenu(f.PopupMenu1.Handle(), 5), 2, L"&60 minutes", -1, 60},
        {f.N4, f.PopupMenu1.Handle(), 6, L"", -1, 0},
        {f.Exit1, f.PopupMenu1.Handle(), 7, L"E&xit", 6, 0},
    };
    // Eight items at the top and nine in the Action submenu, matching the positions in the rows.
    EXPECT_EQ(GetMenuItemCount(f.PopupMenu1.Handle()), 8);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(f.PopupMenu1.Handle(), 2)), 9);
    // The default item, shown bold, is the one at position 0, Options.
    EXPECT_EQ(GetMenuDefaultItem(f.PopupMenu1.Handle(), TRUE, 0), 0u);
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "position " << row.position);
        wchar_t text[64] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_BITMAP | MIIM_STRING | MIIM_ID;
        info.dwTypeData = text;
        info.cch = 64;
        // Items are read by position, so separators are checked like any other item.
        ASSERT_TRUE(GetMenuItemInfoW(row.menu, row.position, TRUE, &info));
        EXPECT_EQ(std::wstring(text), row.caption);
        // A row with an empty caption must be a separator, and only such rows.
        EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, *row.caption == L'\0');
        EXPECT_EQ(row.item.ImageIndex, row.picture);
        EXPECT_EQ(info.hbmpItem != nullptr, row.picture >= 0) << "a picture for each but Disable";
        EXPECT_EQ(row.item.Tag, row.tag);
        EXPECT_EQ((info.fState & MFS_CHECKED) != 0, &row.item == &f.Disable1);
        EXPECT_EQ((info.fState & MFS_DISABLED) != 0, &row.item == &f.Postpone1)
            << "nothing armed to postpone";
        // Separators and the two items that open submenus are left out of the command id check.
        if (*row.caption && &row.item != &f.Action1 && &row.item != &f.Postpone1) {
            EXPECT_EQ(info.wID, row.item.CommandId);
        }
    }
}

TEST_F(TrayOfOptionsWindow, HintNamesTheArmedActionAndItsTime) {
    auto& f = Create();
    const struct {
        const char* name;
        std::uint8_t action;
        TDateTime actionTime;
        bool armed;
        std::wstring hint;
    } rows[] = {
        {"armed", 0, At(2024, 3, 14, 10, 10, 20, 500), true,
         L"Turn Off is scheduled on 3/14/2024 10:10:20 AM (in 10 min)"},
        {"at midnight the date alone", 1, At(2024, 3, 15), true,
         L"Restart is scheduled on 3/15/2024 (in 14 h)"},
        {"a second after midnight", 1, At(2024, 3, 15, 0, 0, 1), true,
         L"Restart is scheduled on 3/15/2024 12:00:01 AM (in 14 h)"},
        {"in less than a minute", 1, At(2024, 3, 14, 10, 0, 59), true,
         L"Restart is scheduled on 3/14/2024 10:00:59 AM (in less than a minute)"},
        {"next week", 1, At(2024, 3, 21, 11, 12), true,
         L"Restart is scheduled on 3/21/2024 11:12:00 AM (in 7 d 1 h)"},
        {"not armed", 0, At(2024, 3, 14, 10, 10, 20, 500), false, L"No schedule is set for today"},
    };
    // All rows are measured from 10:00 on 3/14/2024.
    clock->now = At(2024, 3, 14, 10, 0);
    // Rows 1 to 3: 10:10:20.5 shows "in 10 min", the seconds dropped; midnight shows the date
    // alone, 14 h ahead; one second later the time is printed, as 12:00:01 AM.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetAppliedAction(f, row.action);
        ArmAt(f, row.actionTime, row.armed);
        SendTrayEvent(f.Handle(), WM_MOUSEMOVE);
        // Rows 4 and 5: 59 seconds ahead reads "less than a minute"; 3/21 11:12 is 7 d 1 h 12 min
        // ahead and shows "7 d 1 h" without the minutes.
        EXPECT_EQ(f.NotifyIcon.Hint(), row.hint);
    }
    EXPECT_TRUE(errors->shown.empty());
}

// The hint and the balloons show the user's pictures as the system formats them, names and
// literal text included; the settings file keeps the numbers.
TEST_F(TrayOfOptionsWindow, HintAndBalloonsShowTheUsersPicturesAndTheFileKeepsNumbers) {
    // A day-month-year date with month names and a time with literal words, as the user's own
    // pictures.
    const std::map<LCTYPE, std::wstring> pictures = {
        {LOCALE_SSHORTDATE, L"dd-MMM-yy"},
        {LOCALE_STIMEFORMAT, L"HH 'h' mm 'min' ss 's'"},
    };
    FormServices s = Services();
    // Only these two settings come from the map; any other type gets no value.
    s.Regional = RegionalSettingsFrom([&](LCTYPE type) -> std::optional<std::wstring> {
        const auto it = pictures.find(type);
        return it == pictures.end() ? std::nullopt : std::optional(it->second);
    });
    s.Regional.LocaleName = L"en-US";
    auto& f = Create(std::move(s));
    clock->now = At(2024, 3, 14, 10, 0);
    ArmAt(f, At(2024, 3, 14, 22, 30, 41, 500));
    SendTrayEvent(f.Handle(), WM_MOUSEMOVE);
    EXPECT_EQ(f.NotifyIcon.Hint(),
              L"Turn Off is scheduled on 14-Mar-24 22 h 30 min 41 s (in 12 h 30 min)");
    ArmAt(f, At(2024, 3, 15));
    SendTrayEvent(f.Handle(), WM_MOUSEMOVE);
    EXPECT_EQ(f.NotifyIcon.Hint(), L"Turn Off is scheduled on 15-Mar-24 (in 14 h)");

    // A schedule whose time passed while the computer slept is reported as missed.
    ArmAt(f, At(2024, 3, 14, 22, 30, 41));
    // The armed time, 22:30:41, is past at 23:00, so the next timer tick reports it as missed in
    // the balloon.
    clock->now = At(2024, 3, 14, 23, 0);
    f.TimerTimer();
    EXPECT_EQ(f.NotifyIcon.BalloonHint(),
              L"The scheduled action was missed: it was due on 14-Mar-24 22 h 30 min 41 s.");

    f.cboDate.SetDate(At(2024, 3, 14));
    f.dtWeekTime.SetTime(At(2024, 3, 14, 22, 30, 41));
    f.SaveSettings();
    const auto stored = [&](const wchar_t* key) {
        wchar_t text[64] = {};
        GetPrivateProfileStringW(L"UI", key, L"", text, 64, SettingsPath().c_str());
        return std::wstring(text);
    };
    // The file stores the date with numbers, 14-03-24, where the hint showed 14-Mar-24.
    EXPECT_EQ(stored(L"SpecificDate"), L"14-03-24");
    EXPECT_EQ(stored(L"WeekTime"), L"22 h 30 h 41");
    EXPECT_TRUE(errors->shown.empty());
}

// What a screen reader reads for the icon is true without the pointer ever coming over it.
TEST_F(TrayOfOptionsWindow, HintFollowsEveryChangeOfTheScheduleWithoutThePointer) {
    auto& f = Create();
    clock->now = At(2024, 3, 14, 10, 0, 20, 500);
    // Applying at 10:00:20.5 arms the action for 10:10:20, and the hint changes at once without a
    // mouse move.
    f.btnOKClick();
    EXPECT_EQ(f.NotifyIcon.Hint(), L"Turn Off is scheduled on 3/14/2024 10:10:20 AM (in 10 min)");
    // Disabling, and each later Apply, rewrites the hint too.
    f.Disable1.Click();
    EXPECT_EQ(f.NotifyIcon.Hint(), L"No schedule is set for today");
    // The second item of the job list, Restart, is what the next hint names.
    f.cboJob.SetItemIndex(1);
    f.btnOKClick();
    EXPECT_EQ(f.NotifyIcon.Hint(), L"Restart is scheduled on 3/14/2024 10:10:20 AM (in 10 min)")
        << "the action chosen at this Apply";
    EXPECT_TRUE(errors->shown.empty()) << testing::PrintToString(errors->Texts());
}

TEST_F(TrayOfOptionsWindow, DisableTogglesOnlyAnAppliedSchedule) {
    auto& f = Create();
    const auto disable = [&] { f.Disable1.Click(); };
    // Nothing was applied yet, so Disable leaves the timer off, the item checked and the grey
    // picture.
    disable();
    EXPECT_FALSE(f.Timer.Enabled()) << "nothing was applied: nothing changes";
    EXPECT_TRUE(f.Disable1.Checked());
    EXPECT_EQ(f.NotifyIcon.IconIndex(), 1);

    clock->now = At(2024, 3, 14, 10, 0, 20, 500);
    // Arming unchecks Disable and switches to picture 0.
    ArmAt(f, At(2024, 3, 14, 10, 10, 20, 500));
    EXPECT_FALSE(f.Disable1.Checked());
    EXPECT_EQ(f.NotifyIcon.IconIndex(), 0);

    disable();
    EXPECT_FALSE(f.Timer.Enabled());
    EXPECT_TRUE(f.Disable1.Checked());
    EXPECT_EQ(f.NotifyIcon.IconIndex(), 1);
    SendTrayEvent(f.Handle(), WM_MOUSEMOVE);
    EXPECT_EQ(f.NotifyIcon.Hint(), L"No schedule is set for today");

    // Armed again with the same times, also once they have passed.
    clock->now = At(2024, 3, 14, 11, 0);
    // At 11:00 both stored times have passed, yet enabling again keeps them rather than computing
    // new ones from now.
    disable();
    EXPECT_TRUE(f.Timer.Enabled());
    EXPECT_FALSE(f.Disable1.Checked());
    EXPECT_EQ(f.NotifyIcon.IconIndex(), 0);
    EXPECT_EQ(f.Model().FActionTime, At(2024, 3, 14, 10, 10, 20, 500));
    EXPECT_EQ(f.Model().FTriggerTime, At(2024, 3, 14, 10, 9, 20));
}

TEST_F(TrayOfOptionsWindow, ClicksShowTheWindowAndMenuCommandsReachTheirHandlers) {
    auto& f = Create();
    HWND h = f.Handle();
    // A left press and release, with the shell's NIN_SELECT, shows the hidden window.
    for (UINT event : ShellSends({WM_LBUTTONDOWN, WM_LBUTTONUP}, true))
        SendTrayEvent(h, event);
    EXPECT_TRUE(IsWindowVisible(h));
    ShowWindow(h, SW_HIDE);
    // The double click and its release must not show the window again.
    for (UINT event : ShellSends({WM_LBUTTONDBLCLK, WM_LBUTTONUP}, true))
        SendTrayEvent(h, event);
    EXPECT_FALSE(IsWindowVisible(h)) << "the rest of a double click does nothing";
    SendTrayEvent(h, NIN_KEYSELECT);
    EXPECT_TRUE(IsWindowVisible(h)) << "Enter or Space on the focused icon";
    ShowWindow(h, SW_HIDE);

    for (const auto& events :
         {ShellSends({WM_RBUTTONDOWN, WM_RBUTTONUP}, true), std::vector<UINT>{WM_CONTEXTMENU}}) {
        // The tray menu runs a modal loop, so a step closes it; the window must stay hidden
        // because the menu only opens.
        UiSteps closeMenu({[] { EndMenu(); }});
        for (UINT event : events)
            SendTrayEvent(h, event);
        EXPECT_FALSE(IsWindowVisible(h)) << "the menu only opens";
    }

    SendMessageW(h, WM_SHOWOPTIONS, 0, 0);
    EXPECT_TRUE(IsWindowVisible(h));
    ShowWindow(h, SW_HIDE);
    f.Option1.Click();
    EXPECT_TRUE(IsWindowVisible(h));

    const struct {
        MenuItem& item;
        std::vector<UINT> exits;
        std::vector<bool> suspends;
    } actions[] = {
        {f.Shutdown1, {EWX_POWEROFF | EWX_FORCE}, {}},
        {f.Restart1, {EWX_REBOOT | EWX_FORCE}, {}},
        {f.Logoff1, {EWX_LOGOFF | EWX_FORCE}, {}},
        {f.Standby1, {}, {false}},
        {f.Hibernate1, {}, {true}},
    };
    // Each action item reaches the fake power service with its own exit flags, or as one suspend
    // whose flag is true for hibernation.
    for (const auto& a : actions) {
        SCOPED_TRACE(testing::Message() << "tag " << a.item.Tag);
        power->exitFlags.clear();
        power->suspends.clear();
        try {
            a.item.Click();
        } catch (const UserError& e) {
            ADD_FAILURE() << testing::PrintToString(e.Message());
        }
        EXPECT_EQ(power->exitFlags, a.exits);
        EXPECT_EQ(power->suspends, a.suspends);
    }
    // A refusal says what Windows refused; the tray's barrier shows it in the error box.
    power->requestsSucceed = false;
    try {
        f.Hibernate1.Click();
        ADD_FAILURE() << "a refused hibernation said nothing";
    } catch (const UserError& e) {
        // rfind from position 0 finds the text only at the start, so this tests that the message
        // begins with "Windows refused".
        EXPECT_EQ(e.Message().rfind(L"Windows refused", 0), 0u)
            << testing::PrintToString(e.Message());
    }

    // Exit posts WM_QUIT, which belongs to the thread rather than to a window, so it is looked for
    // with no window filter.
    f.Exit1.Click();
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(TrayOfOptionsWindow, BalloonsCarryTitleTextAndFlags) {
    auto& f = Create();
    // The title and text are cut to the 63 and 255 characters the balloon fields hold, and the
    // flags pass through unchanged.
    f.ShowBalloon(std::wstring(70, L'T'), std::wstring(300, L't'), NIIF_WARNING);
    EXPECT_EQ(f.NotifyIcon.BalloonTitle(), std::wstring(63, L'T'));
    EXPECT_EQ(f.NotifyIcon.BalloonHint(), std::wstring(255, L't'));
    EXPECT_EQ(f.NotifyIcon.BalloonFlags(), NIIF_WARNING);
}

// From the tray menu, while a schedule is armed only: the time moves on, the hint follows, and
// the time left counts down as the pointer comes back.
TEST_F(TrayOfOptionsWindow, PostponeMovesAnArmedScheduleOnly) {
    auto& f = Create();
    const auto postponeState = [&] {
        // Position 5 of the top menu is Postpone; a nonzero result means it is greyed or disabled.
        return GetMenuState(f.PopupMenu1.Handle(), 5, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED);
    };
    clock->now = At(2024, 3, 14, 10, 0);
    // Postpone refuses when no schedule has been applied.
    EXPECT_FALSE(f.Model().Postpone(10)) << "nothing applied";
    ArmAt(f, At(2024, 3, 14, 10, 10, 20));
    EXPECT_EQ(postponeState(), 0u);
    // Sixty minutes move 10:10:20 to 11:10:20 and the trigger from 10:09:20 to 11:09:20; adding
    // minutes may miss the exact encoded value, hence the tolerance.
    f.Postpone60.Click();
    EXPECT_NEAR(f.Model().FActionTime, At(2024, 3, 14, 11, 10, 20), 1e-9);
    EXPECT_NEAR(f.Model().FTriggerTime, At(2024, 3, 14, 11, 9, 20), 1e-9);
    // 11:10:20 is 1 h 10 min 20 s after 10:00, shown as "1 h 10 min"; at 10:30 it reads "40 min".
    EXPECT_EQ(f.NotifyIcon.Hint(),
              L"Turn Off is scheduled on 3/14/2024 11:10:20 AM (in 1 h 10 min)");
    clock->now = At(2024, 3, 14, 10, 30);
    SendTrayEvent(f.Handle(), WM_MOUSEMOVE);
    EXPECT_EQ(f.NotifyIcon.Hint(), L"Turn Off is scheduled on 3/14/2024 11:10:20 AM (in 40 min)");

    // Disabling greys Postpone again, and a postpone then fails and leaves the action time where
    // it was.
    f.Disable1.Click();
    EXPECT_NE(postponeState(), 0u);
    EXPECT_FALSE(f.Model().Postpone(10)) << "disabled";
    EXPECT_NEAR(f.Model().FActionTime, At(2024, 3, 14, 11, 10, 20), 1e-9);
    EXPECT_TRUE(errors->shown.empty());
}

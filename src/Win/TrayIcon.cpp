#include "TrayIcon.h"

#include "DllEntry.h"
#include "PopupMenu.h"
#include "UserError.h"

#include <commctrl.h>
#include <shellscalingapi.h>
#include <windowsx.h>

#include <cwchar>
#include <utility>

namespace {

// Broadcast by the shell when the task bar is created again (Explorer restarted).
UINT TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

template <std::size_t N> void CopyText(wchar_t (&target)[N], const std::wstring& text) {
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    wmemcpy(target, text.data(), n);
    target[n] = L'\0';
}

} // namespace

TrayIcon::TrayIcon()
    : notify_([](DWORD message, const NOTIFYICONDATAW& data) {
          return Shell_NotifyIconW(message, const_cast<NOTIFYICONDATAW*>(&data)) != FALSE;
      }) {}

NOTIFYICONDATAW TrayIcon::Data(UINT flags) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = owner_;
    data.uID = id_;
    data.uFlags = flags;
    if (flags & NIF_MESSAGE)
        data.uCallbackMessage = CallbackMessage;
    if (flags & NIF_ICON) {
        if (iconCount_ > 0) {
            const auto index = static_cast<std::size_t>(iconIndex_);
            data.hIcon = index < icons_.size() ? icons_[index].get() : nullptr;
        } else {
            data.hIcon = iconFor_ ? iconFor_(iconIndex_) : nullptr;
        }
    }
    if (flags & NIF_TIP)
        CopyText(data.szTip, hint_);
    return data;
}

bool TrayIcon::Add() {
    if (!notify_(NIM_ADD, Data(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP)))
        return false;
    NOTIFYICONDATAW version = Data(0);
    version.uVersion = NOTIFYICON_VERSION_4;
    version4_ = notify_(NIM_SETVERSION, version);
    return true;
}

void TrayIcon::Show() {
    if (visible_)
        return;
    if (iconCount_ > 0 && icons_.empty())
        LoadIcons(ShownDpi());
    // Lets the shell's broadcast through also when the program runs elevated.
    if (owner_)
        ChangeWindowMessageFilterEx(owner_, TaskbarCreatedMessage(), MSGFLT_ALLOW, nullptr);
    if (!Add())
        throw UserError(L"Cannot create shell notification icon");
    visible_ = true;
}

void TrayIcon::Remove() {
    if (!visible_)
        return;
    notify_(NIM_DELETE, Data(0));
    visible_ = false;
}

void TrayIcon::SetHint(const std::wstring& hint) {
    const std::wstring cut = hint.substr(0, MaxHint);
    if (cut == hint_)
        return;
    hint_ = cut;
    Modify();
}

void TrayIcon::SetIconIndex(int index) {
    if (index == iconIndex_)
        return;
    iconIndex_ = index;
    Modify();
}

void TrayIcon::SetIconDrawer(int count, IconDrawer draw) {
    iconCount_ = count;
    drawIcon_ = std::move(draw);
    icons_.clear();
    iconDpi_ = 0;
}

bool TrayIcon::LoadIcons(UINT dpi) {
    const int size = GetSystemMetricsForDpi(SM_CXSMICON, dpi);
    std::vector<UniqueIcon> drawn;
    for (int index = 0; index < iconCount_; ++index) {
        UniqueIcon icon = drawIcon_ ? drawIcon_(index, size) : UniqueIcon();
        if (!icon)
            return false;
        drawn.push_back(std::move(icon));
    }
    // The old pictures go only now: the shell keeps its own copy of the one it shows.
    icons_ = std::move(drawn);
    iconDpi_ = dpi;
    return true;
}

UINT TrayIcon::ShownDpi() const {
    if (readDpi_)
        return readDpi_();
    HMONITOR monitor = nullptr;
    NOTIFYICONIDENTIFIER icon{};
    icon.cbSize = sizeof(icon);
    icon.hWnd = owner_;
    icon.uID = id_;
    RECT at{};
    // Hidden in the overflow, or not added yet, it has no place of its own: the taskbar's then.
    if (visible_ && SUCCEEDED(Shell_NotifyIconGetRect(&icon, &at)))
        monitor = MonitorFromRect(&at, MONITOR_DEFAULTTONULL);
    if (!monitor) {
        if (HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr))
            monitor = MonitorFromWindow(taskbar, MONITOR_DEFAULTTONULL);
    }
    if (!monitor)
        monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    // Loaded once for the life of the program.
    static const auto dpiForMonitor = []() -> decltype(&GetDpiForMonitor) {
        HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return shcore ? EntryAs<decltype(&GetDpiForMonitor)>(
                            GetProcAddress(shcore, "GetDpiForMonitor"))
                      : nullptr;
    }();
    UINT x = 0;
    UINT y = 0;
    if (dpiForMonitor && SUCCEEDED(dpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) && y)
        return y;
    const UINT system = GetDpiForSystem();
    return system ? system : 96;
}

bool TrayIcon::FitToDpi() {
    if (iconCount_ == 0)
        return false;
    const UINT dpi = ShownDpi();
    if (dpi == iconDpi_ && !icons_.empty())
        return false;
    if (!LoadIcons(dpi))
        return false;
    if (visible_ && !notify_(NIM_MODIFY, Data(NIF_ICON)))
        Add();
    return true;
}

void TrayIcon::Modify() {
    if (!visible_)
        return;
    // The shell may have lost the icon (it restarted unseen): add it again.
    if (!notify_(NIM_MODIFY, Data(NIF_ICON | NIF_TIP | NIF_SHOWTIP)))
        Add();
}

void TrayIcon::ShowBalloon() {
    if (!visible_)
        return;
    NOTIFYICONDATAW data = Data(NIF_INFO);
    CopyText(data.szInfo, balloonHint_);
    CopyText(data.szInfoTitle, balloonTitle_);
    data.dwInfoFlags = balloonFlags_;
    data.uTimeout = BalloonTimeout;
    notify_(NIM_MODIFY, data);
}

void TrayIcon::OpenMenu(POINT at, bool fromKeyboard) {
    if (!Menu)
        return;
    // Without the foreground the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(owner_);
    Menu->Popup(owner_, at);
    PostMessageW(owner_, WM_NULL, 0, 0);
    // A keyboard user goes on from the icon, as the shell asks.
    if (fromKeyboard)
        notify_(NIM_SETFOCUS, Data(0));
}

bool TrayIcon::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == TaskbarCreatedMessage() && msg != 0) {
        if (visible_) {
            // A new taskbar may stand at another DPI.
            if (iconCount_ > 0)
                (void)LoadIcons(ShownDpi());
            Add();
        }
        return true;
    }
    if (msg != CallbackMessage)
        return false;
    UINT event = 0;
    POINT at{};
    if (version4_) {
        if (HIWORD(lParam) != id_)
            return true;
        event = LOWORD(lParam);
        at = {GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam)};
    } else {
        if (wParam != id_)
            return true;
        event = static_cast<UINT>(lParam);
        GetCursorPos(&at);
    }
    switch (event) {
    case WM_LBUTTONDOWN:
        leftPressed_ = true;
        break;
    case WM_LBUTTONUP:
        // The release that ends a double click follows no press of its own. In version 4 the
        // shell follows every release with NIN_SELECT, which then clicks or not.
        if (version4_)
            selectClicks_ = leftPressed_;
        else if (leftPressed_ && OnClick)
            OnClick();
        leftPressed_ = false;
        break;
    case WM_LBUTTONDBLCLK:
        leftPressed_ = false;
        break;
    case NIN_SELECT:
        // On its own it is Enter on an icon the mouse selected.
        if (std::exchange(selectClicks_, true) && OnClick)
            OnClick();
        break;
    case NIN_KEYSELECT:
        // Enter or Space on the icon the keyboard focused.
        if (OnClick)
            OnClick();
        break;
    case WM_RBUTTONUP:
        // In version 4 the shell follows it with WM_CONTEXTMENU.
        if (version4_)
            rightReleased_ = true;
        else
            OpenMenu(at, false);
        break;
    case WM_CONTEXTMENU:
        // The right button, or the menu key and Shift+F10 on the icon, which anchor it there.
        OpenMenu(at, !std::exchange(rightReleased_, false));
        break;
    case WM_MOUSEMOVE:
        if (OnMouseMove)
            OnMouseMove();
        break;
    default:
        break;
    }
    return true;
}

#include "WarningForm.h"

#include "Branding.h"
#include "Dpi.h"
#include "Fonts.h"
#include "Pictures.h"
#include "Resources.h"

#include <commctrl.h>

#include <array>

namespace {

constexpr DWORD WindowStyle = WS_POPUP | WS_CAPTION;
constexpr DWORD WindowExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_CONTROLPARENT;

// Sizes in pixels at 96 DPI.
constexpr int ClientWidth = 301;
constexpr int ClientHeight = 164;
const FontSpec DialogFont{L"MS Sans Serif", 11};
const FontSpec BoldFont{L"MS Sans Serif", 11, true};
constexpr int ButtonPictureSize = 16;

// Picture indexes of the button pictures.
constexpr int DoItPicture = 7;
constexpr int AbortPicture = 8;

constexpr COLORREF Navy = RGB(0, 0, 128);

enum ControlId : int { idMemo = 10, idTimeOut, idDoIt, idAbort };

// The text of the dialog; "%s" in lines 1 and 4 becomes the action's name when it shows.
const std::array<const wchar_t*, 5> MemoLines = {
    L"Your computer is scheduled for %s in less than a minute. ",
    L"Please save your work before the time is over.",
    L"",
    L"To %s your computer immediately, click \"Do it now!\"",
    L"To cancel the scheduled action, click \"Abort\".",
};

std::wstring JoinLines(const std::array<std::wstring, 5>& lines) {
    std::wstring text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += L"\r\n";
        text += lines[i];
    }
    return text;
}

// The line with its one string argument put in place of "%s".
std::wstring FormatLine(const wchar_t* line, const std::wstring& argument) {
    std::wstring text = line;
    if (const auto at = text.find(L"%s"); at != std::wstring::npos)
        text.replace(at, 2, argument);
    return text;
}

HWND CreateChild(HWND parent, const wchar_t* className, const std::wstring& text, DWORD style,
                 int id) {
    return CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                           parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

} // namespace

TformWarning::~TformWarning() {
    WarningTimer.SetEnabled(false);
    DestroyHandle();
}

void TformWarning::Create(HWND owner) {
    CreateHandle(WarningWindowClass, Branding::ProductName, WindowStyle, WindowExStyle, 0, 0, 1, 1,
                 owner);
    CreateControls();
    const UINT dpi = WindowDpi(Handle());
    ApplyDpi(dpi);

    const SIZE size = WindowSizeForClient(Scale(ClientWidth, dpi), Scale(ClientHeight, dpi),
                                          WindowStyle, WindowExStyle, dpi);
    const int width = size.cx;
    const int height = size.cy;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    SetWindowPos(Handle(), HWND_TOPMOST, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, width, height, SWP_NOACTIVATE);

    WarningTimer.SetOwner(Handle());
    WarningTimer.OnTimer = [this] { WarningTimerTimer(); };
    FormCreate();
}

void TformWarning::CreateControls() {
    HWND dialog = Handle();
    std::array<std::wstring, 5> lines;
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = MemoLines[i];
    Memo1.Handle = CreateChild(dialog, L"EDIT", JoinLines(lines),
                               ES_MULTILINE | ES_READONLY | ES_LEFT, idMemo);
    Memo1.Id = idMemo;
    lblTimeOut.Handle =
        CreateChild(dialog, L"STATIC", L"60 second(s) remained", SS_LEFT | SS_NOPREFIX, idTimeOut);
    lblTimeOut.Id = idTimeOut;
    btnDoIt.Handle = CreateChild(dialog, L"BUTTON", L"&Do it now!",
                                 BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP, idDoIt);
    btnDoIt.Id = idDoIt;
    btnDoIt.OnClick = [this] { SetModalResult(mrOk); };
    btnAbort.Handle = CreateChild(dialog, L"BUTTON", L"&Abort",
                                  BS_DEFPUSHBUTTON | BS_NOTIFY | WS_TABSTOP, idAbort);
    btnAbort.Id = idAbort;
    btnAbort.OnClick = [this] { SetModalResult(mrAbort); };

    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    const std::pair<const Button*, const wchar_t*> tips[] = {
        {&btnDoIt, L"Run the scheduled action right now."},
        {&btnAbort, L"Ignore the scheduled action and continue your work."},
    };
    for (const auto& [button, text] : tips) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = dialog;
        tool.uId = reinterpret_cast<UINT_PTR>(button->Handle);
        tool.lpszText = const_cast<wchar_t*>(text);
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void TformWarning::ApplyDpi(UINT dpi) {
    fonts_.SetDpi(dpi);
    HFONT font = fonts_.Get(DialogFont);
    HFONT bold = fonts_.Get(BoldFont);
    struct Place {
        const Control& control;
        HFONT font;
        int x, y, width, height;
    };
    const Place places[] = {
        {Memo1, font, 4, 8, 293, 73},
        {lblTimeOut, bold, 4, 96, 293, 13},
        {btnDoIt, font, 112, 128, 83, 25},
        {btnAbort, font, 216, 128, 75, 25},
    };
    for (const Place& p : places) {
        SendMessageW(p.control.Handle, WM_SETFONT, reinterpret_cast<WPARAM>(p.font), TRUE);
        SetWindowPos(p.control.Handle, nullptr, Scale(p.x, dpi), Scale(p.y, dpi),
                     Scale(p.width, dpi), Scale(p.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const int pictureSize = Scale(ButtonPictureSize, dpi);
    doItIcon_ = LoadIconResource(IDI_IMAGE0 + DoItPicture, pictureSize);
    abortIcon_ = LoadIconResource(IDI_IMAGE0 + AbortPicture, pictureSize);
    SendMessageW(btnDoIt.Handle, BM_SETIMAGE, IMAGE_ICON,
                 reinterpret_cast<LPARAM>(doItIcon_.get()));
    SendMessageW(btnAbort.Handle, BM_SETIMAGE, IMAGE_ICON,
                 reinterpret_cast<LPARAM>(abortIcon_.get()));
}

void TformWarning::FormCreate() {
    FSecondsLeft = 60;
    WarningTimer.SetEnabled(true);
}

void TformWarning::FormShow() {
    MessageBeep(0);
    std::array<std::wstring, 5> lines;
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = MemoLines[i];
    lines[0] = FormatLine(MemoLines[0], FActionName);
    lines[3] = FormatLine(MemoLines[3], FActionName);
    Memo1.SetText(JoinLines(lines));
}

void TformWarning::WarningTimerTimer() {
    if (FSecondsLeft > 0) {
        --FSecondsLeft;
    } else {
        WarningTimer.SetEnabled(false);
        SetModalResult(mrOk);
    }
    lblTimeOut.SetText(std::to_wstring(FSecondsLeft) + L" second(s) remained");
}

int TformWarning::ShowModal() {
    HWND dialog = Handle();
    HWND owner = GetWindow(dialog, GW_OWNER);
    modalResult_ = mrNone;
    FormShow();
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    if (!IsChild(dialog, GetFocus()))
        btnAbort.SetFocus();
    MSG msg;
    while (modalResult_ == mrNone) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The program is ending: pass the quit on to the main loop.
            if (got == 0)
                PostQuitMessage(static_cast<int>(msg.wParam));
            modalResult_ = mrCancel;
            break;
        }
        if (IsDialogMessageW(dialog, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The owner is enabled before the dialog hides, so the activation goes back to it.
    if (disableOwner)
        EnableWindow(owner, TRUE);
    ShowWindow(dialog, SW_HIDE);
    WarningTimer.SetEnabled(false);
    return modalResult_;
}

Button& TformWarning::DefaultButton() {
    return GetFocus() == btnDoIt.Handle ? btnDoIt : btnAbort;
}

void TformWarning::MarkDefault(HWND focused) {
    if (focused != btnDoIt.Handle && focused != btnAbort.Handle)
        return;
    for (const Button* button : {&btnDoIt, &btnAbort})
        SendMessageW(button->Handle, BM_SETSTYLE,
                     button->Handle == focused ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

LRESULT TformWarning::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (code == BN_CLICKED && id == btnDoIt.Id)
            btnDoIt.Click();
        else if (code == BN_CLICKED && id == btnAbort.Id)
            btnAbort.Click();
        else if (code == BN_SETFOCUS)
            MarkDefault(reinterpret_cast<HWND>(lParam));
        // IDCANCEL from Escape does nothing: no button of the dialog cancels.
        return 0;
    }
    case DM_GETDEFID:
        return MAKELRESULT(DefaultButton().Id, DC_HASDEFID);
    case WM_NEXTDLGCTL: {
        HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(Handle(), GetFocus(), wParam != 0);
        if (target)
            SetFocus(target);
        return 0;
    }
    case WM_ACTIVATE:
        // Keep the focused control across a switch to another window.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (HWND focus = GetFocus(); IsChild(Handle(), focus))
                lastFocus_ = focus;
        } else {
            SetFocus(lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : btnAbort.Handle);
        }
        return 0;
    case WM_CLOSE:
        SetModalResult(mrCancel);
        return 0;
    case WM_TIMER:
        if (wParam == WarningTimer.Id()) {
            WarningTimer.Tick();
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == lblTimeOut.Handle) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, Navy);
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
    case WM_SETCURSOR: {
        HWND over = reinterpret_cast<HWND>(wParam);
        if ((over == btnDoIt.Handle || over == btnAbort.Handle) && LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    }
    case WM_DPICHANGED: {
        ApplyDpi(LOWORD(wParam));
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(Handle(), nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    default:
        break;
    }
    return DefaultHandler(msg, wParam, lParam);
}

int ShowWarningDialog(HWND owner, const std::wstring& actionName) {
    TformWarning formWarning;
    formWarning.Create(owner);
    formWarning.FActionName = actionName;
    return formWarning.ShowModal();
}

#include "Form.h"

#include "Application.h"
#include "Control.h"
#include "Dpi.h"

#include <utility>

namespace {

bool CanTakeFocus(HWND hwnd) {
    return hwnd && IsWindow(hwnd) && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
}

bool IsPushButton(HWND hwnd) {
    return hwnd &&
           (SendMessageW(hwnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

} // namespace

void Form::CreateForm(const wchar_t* className, const wchar_t* title, DWORD style, DWORD exStyle,
                      HWND owner) {
    CreateHandle(className, title, style, exStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                 CW_USEDEFAULT, owner);
    dpi_ = WindowDpi(Handle());
    Application::Instance().ServeDialogKeys(Handle());
}

void Form::PlaceAtDesktopCentre(SIZE client) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const auto style = static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(Handle(), GWL_EXSTYLE));
    // Moving onto a monitor of another DPI scales the window; then it is centred again.
    for (int pass = 0; pass < 2; ++pass) {
        const UINT dpi = dpi_;
        const SIZE size =
            WindowSizeForClient(Scale(client.cx, dpi), Scale(client.cy, dpi), style, exStyle, dpi);
        SetWindowPos(Handle(), nullptr, work.left + (work.right - work.left - size.cx) / 2,
                     work.top + (work.bottom - work.top - size.cy) / 2, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (dpi == dpi_)
            break;
    }
}

void Form::OnDpiChanged(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    LayOut();
}

void Form::RestoreFocus(HWND previous) {
    HWND target = nullptr;
    if (previous && IsChild(Handle(), previous)) {
        // The window itself was focused while a control had the focus: give it back, or when
        // that control has just been hidden or disabled, to the one after it.
        target = CanTakeFocus(previous) ? previous : GetNextDlgTabItem(Handle(), previous, FALSE);
    } else {
        target =
            CanTakeFocus(lastFocus_) ? lastFocus_ : GetNextDlgTabItem(Handle(), nullptr, FALSE);
    }
    if (CanTakeFocus(target))
        ::SetFocus(target);
}

void Form::MoveFocus(WPARAM target, bool isHandle) {
    if (isHandle) {
        // An accelerator of a label or a frame: the focus goes on to the control after it.
        HWND control = reinterpret_cast<HWND>(target);
        if (GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP)
            ::SetFocus(control);
        else
            accelFrom_ = control;
        return;
    }
    HWND from = std::exchange(accelFrom_, nullptr);
    if (!from)
        from = GetFocus();
    if (HWND next = GetNextDlgTabItem(Handle(), TabFrom(from), target != 0))
        ::SetFocus(next);
}

std::optional<LRESULT> Form::HandleFormMessage(Message& message) {
    const WPARAM wParam = message.WParam;
    const LPARAM lParam = message.LParam;
    switch (message.Msg) {
    case WM_DPICHANGED:
        OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus))
                lastFocus_ = focus;
        }
        return std::nullopt;
    case WM_SETFOCUS:
        RestoreFocus(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_NEXTDLGCTL:
        MoveFocus(wParam, LOWORD(lParam) != 0);
        return 0;
    case DM_GETDEFID: {
        // Enter presses the focused push button; with the focus elsewhere, none.
        HWND focus = GetFocus();
        if (IsChild(Handle(), focus) && IsPushButton(focus))
            return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
        return 0;
    }
    default:
        return ReflectToControl(Handle(), message.Msg, wParam, lParam);
    }
}

#include "Form.h"

#include "AccessKeys.h"
#include "Application.h"
#include "Control.h"
#include "Dpi.h"
#include "Screen.h"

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
    monitorDpi_ = CurrentScreen().MonitorDpi(Handle());
    SetDpi(TextScaledDpi(monitorDpi_, CurrentScreen().TextScale()));
    Application::Instance().ServeDialogKeys(Handle(),
                                            [this](const MSG& msg) { return OnDialogKey(msg); });
}

void Form::SetDpi(UINT dpi) {
    dpi_ = dpi;
    // The controls are made and placed for it too.
    SetLayoutDpi(Handle(), dpi);
}

void Form::PlaceAtDesktopCentre(SIZE client) {
    client_ = client;
    // Moving onto a monitor of another DPI scales the window; then it is centred again.
    for (int pass = 0; pass < 2; ++pass) {
        const UINT dpi = monitorDpi_;
        Fit(CurrentScreen().WorkArea(RECT{}), {}, true, false);
        if (dpi == monitorDpi_)
            break;
    }
}

void Form::Fit(const RECT& work, POINT at, bool centre, bool layOut) {
    const auto style = static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(Handle(), GWL_EXSTYLE));
    // The frame is drawn for the monitor's DPI, whatever the layout's.
    const SIZE frame = WindowSizeForClient(0, 0, style, exStyle, monitorDpi_);
    const UINT wanted = TextScaledDpi(monitorDpi_, CurrentScreen().TextScale());
    const UINT dpi = FittingDpi(DesignClientSize(), frame,
                                {work.right - work.left, work.bottom - work.top}, wanted);
    if (dpi != dpi_ || layOut) {
        SetDpi(dpi);
        LayOut();
    }
    const SIZE client = DesignClientSize();
    const SIZE size = {Scale(client.cx, dpi_) + frame.cx, Scale(client.cy, dpi_) + frame.cy};
    const POINT to = centre ? CentredIn(work, size) : MovedInside(work, at, size);
    SetWindowPos(Handle(), nullptr, to.x, to.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::Refit() {
    // A minimized window's place is off the screen on purpose.
    if (client_.cx == 0 || IsIconic(Handle()))
        return;
    RECT window;
    GetWindowRect(Handle(), &window);
    Fit(CurrentScreen().WorkArea(window), {window.left, window.top}, false, false);
}

void Form::OnDpiChanged(UINT dpi, const RECT& suggested) {
    monitorDpi_ = dpi;
    if (client_.cx == 0) {
        SetDpi(TextScaledDpi(dpi, CurrentScreen().TextScale()));
        SetWindowPos(Handle(), nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        LayOut();
        return;
    }
    Fit(CurrentScreen().WorkArea(suggested), {suggested.left, suggested.top}, false, true);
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

bool Form::OnDialogKey(const MSG& msg) {
    return MoveAmongSharedAccessKey(Handle(), msg);
}

std::optional<LRESULT> Form::HandleFormMessage(Message& message) {
    const WPARAM wParam = message.WParam;
    const LPARAM lParam = message.LParam;
    switch (message.Msg) {
    case WM_DPICHANGED:
        OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_DESTROY:
        SetLayoutDpi(Handle(), 0);
        return std::nullopt;
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
        // The work area, the screen or the text size may have changed; the window's own
        // handlers may want the message too.
        Refit();
        return std::nullopt;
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

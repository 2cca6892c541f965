#include "MainForm.h"

#include "Application.h"
#include "Branding.h"
#include "Resources.h"
#include "UserError.h"

#include <string_view>

TformOption* formOption = nullptr;

TformOption::TformOption(FormServices services)
    : services_(std::move(services)), model_(services_), shortcuts_(services_.HotKeys),
      pictures_(IDR_PICTURES) {
    model_.SetView(this);
}

TformOption::~TformOption() {
    if (formOption == this)
        formOption = nullptr;
    auto& app = Application::Instance();
    if (app.MainWindow == Handle())
        app.MainWindow = nullptr;
    NotifyIcon.Remove();
    model_.SetView(nullptr);
    model_.End();
    DestroyHandle();
}

void TformOption::Create() {
    formOption = this;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME;
    // Titled once the creation step has loaded the settings: see FormCreate.
    CreateForm(OptionWindowClass, L"", style, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, nullptr);
    Timer.SetOwner(Handle());
    shortcuts_.SetOwner(Handle());
    Timer.OnTimer = [this] { TimerTimer(); };
    CreateControls();
    CreateMenu();
    CreateTray();
    auto& app = Application::Instance();
    // The one options window is the application's main window.
    app.MainWindow = Handle();
    // Failures of the creation step are reported here and the window lives on.
    try {
        FormCreate();
    } catch (...) {
        app.HandleException();
    }
}

std::optional<LRESULT> TformOption::OnMessage(Message& message) {
    const WPARAM wParam = message.WParam;
    const LPARAM lParam = message.LParam;
    if (NotifyIcon.HandleMessage(message.Msg, wParam, lParam))
        return 0;
    if (message.Msg == WM_DPICHANGED || message.Msg == WM_DISPLAYCHANGE ||
        message.Msg == WM_SETTINGCHANGE)
        NotifyIcon.FitToDpi();
    if (auto handled = HandleControlMessage(message))
        return handled;
    switch (message.Msg) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // The dialog keys; the tray menu's picks come back from the menu itself.
        if (lParam == 0 && HIWORD(wParam) == 0 && id == IDCANCEL) {
            btnCancel1.Click();
            return 0;
        }
        break;
    }
    case WM_TIMER:
        if (wParam == Timer.Id()) {
            Timer.Tick();
            return 0;
        }
        break;
    case WM_HOTKEY:
        WMHotKey(wParam);
        return 0;
    case WM_TIMECHANGE:
        model_.ScheduleChanged();
        return 0;
    case WM_POWERBROADCAST:
        if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND)
            model_.Resumed();
        return TRUE;
    case WM_SETTINGCHANGE:
        // The user's formats changed: hints, balloons and saves use them from now on.
        if (lParam && services_.ReadRegional &&
            std::wstring_view(reinterpret_cast<const wchar_t*>(lParam)) == L"intl") {
            services_.Regional = services_.ReadRegional();
            model_.SetRegional(services_.Regional);
        }
        break;
    case WM_WINDOWPOSCHANGED:
        // Hidden with the focus in a shortcut field, or shown with it there.
        if (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))
            return message.DefaultThen([this] { FollowShortcutFocus(GetFocus()); });
        break;
    case WM_SHOWOPTIONS:
        WMShowOptions();
        return 0;
    case WM_COPYDATA:
        if (lParam)
            return WMCopyData(reinterpret_cast<HWND>(wParam),
                              *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        break;
    case WM_RUNLATER:
        RunQueued();
        return 0;
    case WM_CLOSE: {
        bool canClose = true;
        FormCloseQuery(canClose);
        if (canClose)
            Application::Instance().Terminate();
        return 0;
    }
    case WM_QUERYENDSESSION:
        // Never hold up the end of the session.
        return TRUE;
    case WM_ENDSESSION:
        if (wParam) {
            // Setup or the restart manager replacing the program: what is armed waits for the
            // new copy.
            if (lParam & ENDSESSION_CLOSEAPP)
                model_.LeaveForUpgrade();
            NotifyIcon.Remove();
            ExitProcess(0);
        }
        return 0;
    default:
        break;
    }
    return std::nullopt;
}

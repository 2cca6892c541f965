#include "Application.h"

#include "ErrorText.h"
#include "Message.h"
#include "UserError.h"

#include <commctrl.h>

#include <algorithm>
#include <new>

namespace {

// A key combination typed into a hot-key field is the field's alone: with Alt or Ctrl held it
// would otherwise also press the window's underlined-letter keys. Tab still moves on, and keys
// without Alt and Ctrl keep their dialog meaning (Esc closes).
bool IsKey(const MSG& msg) {
    return msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
}

bool TakenByHotKeyField(const MSG& msg) {
    if (!IsKey(msg))
        return false;
    wchar_t className[32] = {};
    if (!GetClassNameW(msg.hwnd, className, 32) || lstrcmpiW(className, HOTKEY_CLASSW) != 0)
        return false;
    const bool systemKey = msg.message >= WM_SYSKEYDOWN && msg.message <= WM_SYSDEADCHAR;
    const bool chord = GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
    return systemKey || (chord && msg.wParam != VK_TAB);
}

// What a key the window did not handle gives: not taken.
LRESULT WINAPI NotTaken(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// The window's own keys are called here, not sent: no message from outside can carry one.
bool Offer(HWND root, const Application::DialogKeyHandler& onKey, const MSG& msg) {
    Message key(root, msg.message, msg.wParam, msg.lParam, NotTaken);
    return Deliver(key, [&](Message&) -> std::optional<LRESULT> { return onKey(msg) ? 1 : 0; }) !=
           0;
}

} // namespace

Application& Application::Instance() {
    static Application app;
    return app;
}

int Application::Run() {
    if (ShowMainForm && MainWindow) {
        ShowWindow(MainWindow, SW_SHOW);
        SetForegroundWindow(MainWindow);
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        Dispatch(msg);
    terminated_ = true;
    return static_cast<int>(msg.wParam);
}

void Application::Dispatch(MSG& msg) {
    // Untranslated, so no character reaches the dialog's accelerators either.
    if (TakenByHotKeyField(msg)) {
        DispatchMessageW(&msg);
        return;
    }
    if (HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr; root) {
        const auto served = std::ranges::find(dialogWindows_, root, &Served::Window);
        if (served != dialogWindows_.end() && IsWindowVisible(root)) {
            // A copy: the handler may close the window and so end its serving.
            const DialogKeyHandler onKey = served->OnKey;
            if ((IsKey(msg) && onKey && Offer(root, onKey, msg)) || IsDialogMessageW(root, &msg))
                return;
        }
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void Application::ServeDialogKeys(HWND hwnd, DialogKeyHandler onKey) {
    StopServing(hwnd);
    dialogWindows_.push_back({hwnd, std::move(onKey)});
}

void Application::StopServing(HWND hwnd) {
    std::erase_if(dialogWindows_, [hwnd](const Served& s) { return s.Window == hwnd; });
}

void Application::Terminate() {
    terminated_ = true;
    PostQuitMessage(0);
}

namespace {

// The text of the exception being handled.
std::wstring FailureText() {
    try {
        throw;
    } catch (const UserError& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        return L"Out of memory";
    } catch (...) {
        return L"An unexpected error occurred";
    }
}

} // namespace

void Application::HandleException() noexcept {
    try {
        ShowError(FailureText());
    } catch (...) {
    }
}

void Application::HandleExceptionLater(HWND hwnd) noexcept {
    try {
        Queue(FailureText());
    } catch (...) {
        return;
    }
    if (!PostMessageW(hwnd, ShowErrorsMessage(), 0, 0) && MainWindow)
        PostMessageW(MainWindow, ShowErrorsMessage(), 0, 0);
}

UINT Application::ShowErrorsMessage() {
    static const UINT message = RegisterWindowMessageW(L"Zelvora.ShowErrors");
    return message;
}

void Application::Queue(const std::wstring& message) {
    if (std::ranges::find(queuedErrors_, message) == queuedErrors_.end())
        queuedErrors_.push_back(message);
}

void Application::ShowError(const std::wstring& message) noexcept {
    try {
        Queue(message);
    } catch (...) {
        return;
    }
    ShowQueuedErrors();
}

void Application::ShowQueuedErrors() noexcept {
    // The box runs its own message loop: a timer or paint that fails while it is up must not
    // stack another box on it, and waits its turn instead.
    if (showingError_)
        return;
    showingError_ = true;
    while (!queuedErrors_.empty()) {
        try {
            const std::wstring message = std::move(queuedErrors_.front());
            queuedErrors_.pop_front();
            HWND owner = GetActiveWindow();
            if (!owner)
                owner = MainWindow;
            errorBox_->Show(owner, ErrorBoxText(message), Title);
        } catch (...) {
        }
    }
    showingError_ = false;
}

#include "Application.h"

#include "ErrorText.h"
#include "UserError.h"

#include <new>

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
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (dialogWindow_ && IsWindowVisible(dialogWindow_) &&
            IsDialogMessageW(dialogWindow_, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    terminated_ = true;
    return 0;
}

void Application::Terminate() {
    terminated_ = true;
    PostQuitMessage(0);
}

void Application::HandleException() noexcept {
    try {
        throw;
    } catch (const UserError& e) {
        ShowError(e.Message());
    } catch (const std::bad_alloc&) {
        ShowError(L"Out of memory");
    } catch (...) {
        ShowError(L"An unexpected error occurred");
    }
}

void Application::ShowError(const std::wstring& message) noexcept {
    try {
        HWND owner = GetActiveWindow();
        if (!owner)
            owner = MainWindow;
        errorBox_->Show(owner, ErrorBoxText(message), Title);
    } catch (...) {
    }
}

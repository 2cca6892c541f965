#pragma once
#include "ErrorBox.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// The program's message loop, title and error box.
class Application {
public:
    static Application& Instance();

    std::wstring Title;
    // Cleared by "/AUTO": the loop then starts with the main window hidden.
    bool ShowMainForm = true;
    HWND MainWindow = nullptr;

    void SetErrorBox(std::shared_ptr<IErrorBox> box) { errorBox_ = std::move(box); }

    // Shows the main window unless ShowMainForm was cleared, then runs until the quit message;
    // gives its exit code.
    int Run();
    // Routes one message of the loop: key combinations typed into a hot-key field to the field
    // alone, dialog keys to the served window they were typed in, the rest translated and
    // dispatched. Modal loops route their messages here too.
    void Dispatch(MSG& msg);
    // Posts the quit message; the loop ends once it reaches it.
    void Terminate();
    // Handles dialog keys (Tab, Enter, Esc, accelerators) typed into the top-level window
    // `hwnd` until it is destroyed.
    void ServeDialogKeys(HWND hwnd);
    void StopServing(HWND hwnd);
    bool Terminated() const { return terminated_; }

    // Reports the exception being handled in the error box; call inside a catch block.
    void HandleException() noexcept;
    // One box at a time: a failure while a box is up is not shown.
    void ShowError(const std::wstring& message) noexcept;

private:
    std::shared_ptr<IErrorBox> errorBox_ = std::make_shared<MessageBoxErrorBox>();
    std::vector<HWND> dialogWindows_;
    bool terminated_ = false;
    bool showingError_ = false;
};

#pragma once
#include "ErrorBox.h"

#include <windows.h>

#include <deque>
#include <functional>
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
    // Offered a key typed in a served window before the dialog keys take it; true when the
    // window took it.
    using DialogKeyHandler = std::function<bool(const MSG&)>;
    // Handles dialog keys (Tab, Enter, Esc, accelerators) typed into the top-level window
    // `hwnd` until it is destroyed; `onKey` sees each key first, behind the message barrier.
    void ServeDialogKeys(HWND hwnd, DialogKeyHandler onKey);
    void StopServing(HWND hwnd);
    bool Terminated() const { return terminated_; }

    // Reports the exception being handled in the error box; call inside a catch block.
    void HandleException() noexcept;
    // The same, once the message being handled is done: ShowErrorsMessage is posted to `hwnd`.
    void HandleExceptionLater(HWND hwnd) noexcept;
    // One box at a time: a failure while a box is up waits for it to close, then has a box of
    // its own; a text already waiting is not queued again.
    void ShowError(const std::wstring& message) noexcept;
    // Shows the failures that wait, one box after the other.
    void ShowQueuedErrors() noexcept;
    // Asks the window that receives it to show the failures that wait.
    [[nodiscard]] static UINT ShowErrorsMessage();

private:
    void Queue(const std::wstring& message);
    std::shared_ptr<IErrorBox> errorBox_ = std::make_shared<MessageBoxErrorBox>();
    struct Served {
        HWND Window;
        DialogKeyHandler OnKey;
    };
    std::vector<Served> dialogWindows_;
    bool terminated_ = false;
    bool showingError_ = false;
    std::deque<std::wstring> queuedErrors_;
};

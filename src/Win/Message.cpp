/*
 * Runs the default procedure for a message at most once, keeping its result in the message. Sends
 * each message through its handler inside one exception barrier, and reports a failure raised
 * during a focus or activation change only after the message is done.
 */
#include "Message.h"

#include "Application.h"

LRESULT Message::Default() {
    if (!result_)
        result_ = default_(Hwnd, Msg, WParam, LParam);
    return *result_;
}

std::optional<LRESULT> Message::DefaultThen(const std::function<void()>& notify) {
    const LRESULT result = Default();
    if (notify)
        notify();
    return result;
}

namespace {

bool ChangesFocus(UINT msg) {
    switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
    case WM_MOUSEACTIVATE:
        return true;
    default:
        return false;
    }
}

} // namespace

LRESULT Deliver(Message& message, const MessageHandler& handler) noexcept {
    auto& app = Application::Instance();
    // An id of 0 never counts as the show-errors message, so a message numbered 0 still reaches
    // its handler.
    if (message.Msg == Application::ShowErrorsMessage() && message.Msg != 0) {
        app.ShowQueuedErrors();
        return 0;
    }
    try {
        if (const auto result = handler(message))
            return *result;
        return message.Default();
    } catch (...) {
        if (ChangesFocus(message.Msg))
            app.HandleExceptionLater(message.Hwnd);
        else
            app.HandleException();
    }
    // After a failure, a close request returns 0 without running the default, so the window stays
    // open. Any other message returns the default's result, which is the cached one when the
    // handler had already run it.
    if (message.Msg == WM_CLOSE && !message.DefaultRan())
        return 0;
    // A failed paint still validates.
    return message.Default();
}

#pragma once
// One message to one of our windows or controls, as its handler sees it, and the one way it
// reaches a handler. Every window and control handles messages alike: the handler returns a
// result when it handled the message, or nothing for the default path.
#include <windows.h>

#include <functional>
#include <optional>

class Message {
public:
    // The procedure that handles what the handler leaves: the system's, or the control's own.
    using DefaultProc = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

    Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DefaultProc defaultProc)
        : Hwnd(hwnd), Msg(msg), WParam(wParam), LParam(lParam), default_(defaultProc) {}
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    const HWND Hwnd;
    const UINT Msg;
    // What the default gets: a handler may change it first (a character it filtered).
    WPARAM WParam;
    const LPARAM LParam;

    // Runs the default procedure the first time and gives its result again after that, so the
    // default never runs twice, also when the handler fails after calling it.
    LRESULT Default();
    [[nodiscard]] bool DefaultRan() const { return result_.has_value(); }
    // For a handler that must see what the default did: the default first, then `notify`; the
    // message's result is the default's.
    std::optional<LRESULT> DefaultThen(const std::function<void()>& notify);

private:
    DefaultProc default_;
    std::optional<LRESULT> result_;
};

using MessageHandler = std::function<std::optional<LRESULT>(Message&)>;

// The one exception barrier: runs `handler` and gives its result, or the default's. A failure
// is reported in the application's error box, once the message is done when it arose inside a
// change of focus or activation (a box then would take the focus from the change and swallow
// the click that caused it); the message then takes the default path unless it already has,
// and a failed close request leaves the window as it was.
LRESULT Deliver(Message& message, const MessageHandler& handler) noexcept;

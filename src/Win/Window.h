#pragma once
#include "Message.h"

#include <windows.h>

#include <exception>
#include <optional>

// A window of one of our own classes whose messages go to OnMessage. The object holds its handle
// from WM_NCCREATE to WM_NCDESTROY. Exceptions stop at the window procedure: during creation they
// reach the caller of CreateHandle; after it they go through the one barrier (Deliver).
class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    [[nodiscard]] HWND Handle() const { return hwnd_; }

protected:
    // Registers the class on first use and creates the window; throws UserError on failure, or
    // what the handlers of WM_NCCREATE and WM_CREATE threw.
    void CreateHandle(const wchar_t* className, const wchar_t* title, DWORD style, DWORD exStyle,
                      int x, int y, int width, int height, HWND parent, HICON icon = nullptr);
    // A result when the window handled the message; nothing for the system's default.
    virtual std::optional<LRESULT> OnMessage(Message& message);
    // Lets go of the window first, so no message reaches an object being torn down, then
    // destroys it.
    void DestroyHandle();

private:
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Detach();
    HWND hwnd_ = nullptr;
    // What a creation handler threw, kept until CreateWindowExW has returned.
    std::exception_ptr creationError_;
};

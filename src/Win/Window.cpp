/*
 * Links a Window object to its Win32 window. CreateHandle registers the class if needed and passes
 * the object through CreateWindowExW. StaticWndProc binds the object on WM_NCCREATE through
 * GWLP_USERDATA and routes messages to OnMessage. Detach cuts the link on WM_NCDESTROY, or earlier
 * when the object destroys its own window. An exception from the WM_NCCREATE or WM_CREATE handlers
 * is stored and rethrown from CreateHandle.
 */
#include "Window.h"

#include "Application.h"
#include "UserError.h"

#include <utility>

Window::~Window() {
    DestroyHandle();
}

void Window::Detach() {
    if (!hwnd_)
        return;
    // Stops serving before the link is cleared; hwnd_ becomes null, so a second call does nothing.
    Application::Instance().StopServing(hwnd_);
    SetWindowLongPtrW(std::exchange(hwnd_, nullptr), GWLP_USERDATA, 0);
}

void Window::DestroyHandle() {
    // The handle is saved first, because Detach clears hwnd_.
    HWND h = hwnd_;
    Detach();
    if (h)
        DestroyWindow(h);
}

void Window::CreateHandle(const wchar_t* className, const wchar_t* title, DWORD style,
                          DWORD exStyle, int x, int y, int width, int height, HWND parent,
                          HICON icon) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    // A class already registered in this module keeps its first procedure and icon, and the icon
    // passed here is then ignored.
    if (!GetClassInfoExW(instance, className, &wc)) {
        wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = StaticWndProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A system color index plus one, the form a class background takes for a system color.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = className;
        wc.hIcon = icon;
        wc.hIconSm = icon;
        if (!RegisterClassExW(&wc))
            throw UserError(L"Cannot register the window class");
    }
    // Cleared so that only an error from this creation is rethrown.
    creationError_ = nullptr;
    const HWND created = CreateWindowExW(exStyle, className, title, style, x, y, width, height,
                                         parent, nullptr, instance, this);
    if (!created) {
        // A refused creation may end without WM_NCDESTROY reaching us.
        hwnd_ = nullptr;
        // A handler's exception is rethrown ahead of the general error.
        if (auto error = std::exchange(creationError_, nullptr))
            std::rethrow_exception(error);
        throw UserError(L"Cannot create the window");
    }
}

std::optional<LRESULT> Window::OnMessage(Message&) {
    return std::nullopt;
}

LRESULT CALLBACK Window::StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* self = nullptr;
    if (msg == WM_NCCREATE) {
        // Messages arrive before CreateWindowEx returns, so the owner is captured here.
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        // Null before WM_NCCREATE and after Detach, so those messages get default handling.
        self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    Message message(hwnd, msg, wParam, lParam, DefWindowProcW);
    LRESULT result = 0;
    // Creation messages bypass Deliver, so their exceptions can fail the creation.
    if (msg == WM_NCCREATE || msg == WM_CREATE) {
        // Creation fails and the caller gets the exception.
        try {
            const auto handled = self->OnMessage(message);
            result = handled ? *handled : message.Default();
        } catch (...) {
            self->creationError_ = std::current_exception();
            // FALSE from WM_NCCREATE or -1 from WM_CREATE makes CreateWindowExW return null.
            return msg == WM_NCCREATE ? FALSE : -1;
        }
    } else {
        result = Deliver(message, [self](Message& m) { return self->OnMessage(m); });
    }
    // After the last message the object lets go of the handle; the window is already being
    // destroyed.
    if (msg == WM_NCDESTROY)
        self->Detach();
    return result;
}

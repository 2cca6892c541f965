#pragma once
// A control of one of our own window classes, painted and driven by the derived class.
#include "Controls.h"
#include "Window.h"

class CustomControl : public Control {
public:
    void Create(HWND parent, int id, const std::wstring& text, DWORD style,
                DWORD exStyle = 0) override;

protected:
    // The messages of the control's window; the default gives them to the system.
    virtual LRESULT WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // The window, also while it is being created (Handle is set once it exists).
    [[nodiscard]] HWND WindowHandle() const { return host_.Handle(); }

private:
    class Host : public ::Window {
    public:
        explicit Host(CustomControl& owner) : owner_(owner) {}
        void Create(const wchar_t* className, const std::wstring& text, DWORD style, DWORD exStyle,
                    HWND parent, const RECT& at) {
            CreateHandle(className, text.c_str(), style, exStyle, at.left, at.top,
                         at.right - at.left, at.bottom - at.top, parent);
        }
        LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam) {
            return DefaultHandler(msg, wParam, lParam);
        }

    protected:
        LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
            if (msg == WM_NCDESTROY)
                owner_.Handle = nullptr;
            return owner_.WindowMessage(msg, wParam, lParam);
        }

    private:
        CustomControl& owner_;
    };
    Host host_{*this};
};

// A plain container face; with Bevelled, a raised outer and a lowered inner edge. It lies
// beneath the controls on it and never paints over them.
class Panel : public CustomControl {
public:
    bool Bevelled = false;

protected:
    const wchar_t* ClassName() const override { return L"ZelvoraPanel"; }
    DWORD KindStyle() const override { return WS_CLIPSIBLINGS; }
    LRESULT WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

#pragma once
// A control of one of our own window classes, painted and driven by the derived class.
#include "Controls.h"
#include "Window.h"

class CustomControl : public Control {
protected:
    void Make(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle) override;
    // The window, also while it is being created (Handle() is set once it exists).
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

    protected:
        // The control's messages, as those of any control.
        std::optional<LRESULT> OnMessage(Message& message) override {
            if (message.Msg == WM_NCDESTROY)
                owner_.SetHandle(nullptr);
            if (auto answer = owner_.AnswerGetObject(message))
                return answer;
            return owner_.OnMessage(message);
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
    std::optional<LRESULT> OnMessage(Message& message) override;
};

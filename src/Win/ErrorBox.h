#pragma once
#include <windows.h>

#include <string>

// Where the application's error box goes; tests record instead of showing a modal box.
class IErrorBox {
public:
    virtual ~IErrorBox() = default;
    virtual void Show(HWND owner, const std::wstring& text, const std::wstring& title) = 0;
};

class MessageBoxErrorBox : public IErrorBox {
public:
    void Show(HWND owner, const std::wstring& text, const std::wstring& title) override {
        MessageBoxW(owner, text.c_str(), title.c_str(), MB_ICONERROR | MB_OK);
    }
};

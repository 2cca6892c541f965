#pragma once
#include <windows.h>

// System-wide hotkeys; tests record instead of taking keys from the desktop.
class IHotKeyApi {
public:
    virtual ~IHotKeyApi() = default;
    [[nodiscard]] virtual bool Register(HWND hwnd, int id, UINT modifiers, UINT key) = 0;
    virtual void Unregister(HWND hwnd, int id) = 0;
};

class WinHotKeyApi : public IHotKeyApi {
public:
    bool Register(HWND hwnd, int id, UINT modifiers, UINT key) override {
        return RegisterHotKey(hwnd, id, modifiers, key) != 0;
    }
    void Unregister(HWND hwnd, int id) override { UnregisterHotKey(hwnd, id); }
};

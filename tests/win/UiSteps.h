#pragma once
// Runs steps on the test's own thread while a modal loop (a dialog, a menu) has control:
// one step per timer tick of that loop, in order.
#include "Application.h"

#include <windows.h>

#include <deque>
#include <functional>

class UiSteps {
public:
    explicit UiSteps(std::deque<std::function<void()>> steps, UINT intervalMs = 60) {
        Steps() = std::move(steps);
        timer_ = SetTimer(nullptr, 0, intervalMs, &UiSteps::Tick);
    }
    UiSteps(const UiSteps&) = delete;
    UiSteps& operator=(const UiSteps&) = delete;
    ~UiSteps() {
        KillTimer(nullptr, timer_);
        Steps().clear();
    }
    [[nodiscard]] static bool Done() { return Steps().empty(); }

private:
    static std::deque<std::function<void()>>& Steps() {
        static std::deque<std::function<void()>> steps;
        return steps;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (Steps().empty())
            return;
        auto step = std::move(Steps().front());
        Steps().pop_front();
        step();
    }
    UINT_PTR timer_ = 0;
};

// Posts a key press to the window that has the focus, as typing does.
inline void PressKey(UINT key) {
    HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
}

// Runs the program's loop while `open` holds, for `limitMs` at most: a countdown is modeless, so
// the steps that drive it run from this loop.
inline void PumpWhile(const std::function<bool()>& open, ULONGLONG limitMs = 30000) {
    const ULONGLONG start = GetTickCount64();
    while (open() && GetTickCount64() - start < limitMs) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            Application::Instance().Dispatch(msg);
        else
            Sleep(5);
    }
}

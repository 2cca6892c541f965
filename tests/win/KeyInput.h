#pragma once
// Real key input: the system queues the keys for the focused window of the foreground window,
// and the program's own loop hands them on as it does for a user.
#include "Application.h"
#include "Control.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <iterator>
#include <vector>

// Runs the program's loop until no message but a timer's has come for a while, or for 5 s at
// most: a tooltip that is up keeps its timer going.
inline void Pump() {
    const ULONGLONG quiet = 150;
    const ULONGLONG start = GetTickCount64();
    ULONGLONG last = start;
    while (GetTickCount64() - last < quiet && GetTickCount64() - start < 5000) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            Application::Instance().Dispatch(msg);
            if (msg.message != WM_TIMER)
                last = GetTickCount64();
        } else {
            Sleep(5);
        }
    }
}

inline INPUT KeyInput(WORD key, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// Presses the keys in order and lets go of them in reverse, as fingers do, then runs the loop.
inline void Type(std::initializer_list<WORD> keys) {
    std::vector<INPUT> input;
    for (WORD key : keys)
        input.push_back(KeyInput(key, false));
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        input.push_back(KeyInput(*key, true));
    ASSERT_EQ(SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT)),
              input.size());
    Pump();
}

// Puts the keyboard focus on a control, as a click would, and lets the loop follow.
inline void Focus(const Control& c) {
    SetFocus(c.Handle());
    Pump();
}

#pragma once
// What assistive technology reads of a control where the system's own description falls short:
// the control answers WM_GETOBJECT with the system's object for its window, its name and
// description (and, where the system knows no better than "client", its role) replaced by the
// program's own.
#include <windows.h>

#include <optional>
#include <string>

struct AccessibleFacts {
    // Empty: the system's name.
    std::wstring Name;
    // 0: the system's role.
    long Role = 0;
    // Empty: the system's description.
    std::wstring Description;
    [[nodiscard]] bool Empty() const { return Name.empty() && Role == 0 && Description.empty(); }
};

// The answer to WM_GETOBJECT (`wParam`, `lParam`) of `hwnd` with `facts`; nothing when the
// message asks for another object than the window's client or the object cannot be made, so
// the window's own procedure answers.
[[nodiscard]] std::optional<LRESULT> AnswerAccessibleObject(HWND hwnd, WPARAM wParam, LPARAM lParam,
                                                            const AccessibleFacts& facts);

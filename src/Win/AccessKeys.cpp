#include "AccessKeys.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace {

// The underlined letter of a caption: the one after a single "&"; "&&" is a plain "&".
wchar_t AccessKeyOf(HWND hwnd) {
    if (GetWindowLongW(hwnd, GWL_STYLE) & SS_NOPREFIX) {
        wchar_t className[16] = {};
        if (GetClassNameW(hwnd, className, 16) && lstrcmpiW(className, L"Static") == 0)
            return 0;
    }
    wchar_t text[256] = {};
    const int length = GetWindowTextW(hwnd, text, 256);
    for (int i = 0; i + 1 < length; ++i) {
        if (text[i] != L'&')
            continue;
        if (text[i + 1] != L'&')
            return static_cast<wchar_t>(std::towupper(text[i + 1]));
        ++i;
    }
    return 0;
}

// Captions of labels, frames and buttons carry access keys; the text of a field is its content.
bool HasCaption(HWND hwnd) {
    const auto code = SendMessageW(hwnd, WM_GETDLGCODE, 0, 0);
    return (code & (DLGC_STATIC | DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON |
                    DLGC_RADIOBUTTON)) != 0;
}

bool TakesCharacters(HWND focus, const MSG& msg) {
    MSG copy = msg;
    const auto code =
        SendMessageW(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&copy));
    return (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE | DLGC_WANTALLKEYS)) != 0;
}

// The child of `dialog` that holds `hwnd` (a combo box's text field lies inside its box).
HWND ChildOf(HWND dialog, HWND hwnd) {
    while (hwnd && GetParent(hwnd) != dialog)
        hwnd = GetParent(hwnd);
    return hwnd;
}

} // namespace

bool MoveAmongSharedAccessKey(HWND dialog, const MSG& msg) {
    if (msg.message != WM_SYSCHAR && msg.message != WM_CHAR)
        return false;
    HWND focus = GetFocus();
    if (msg.message == WM_CHAR && (!focus || TakesCharacters(focus, msg)))
        return false;
    const auto key = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(msg.wParam)));
    if (key == 0)
        return false;
    std::vector<HWND> sharing;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child) && IsWindowEnabled(child) && HasCaption(child) &&
            AccessKeyOf(child) == key)
            sharing.push_back(child);
    }
    if (sharing.size() < 2)
        return false;

    // The next of them after the focus, in the windows' order.
    const HWND from = ChildOf(dialog, focus);
    HWND next = sharing.front();
    bool passed = false;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (passed && std::find(sharing.begin(), sharing.end(), child) != sharing.end()) {
            next = child;
            break;
        }
        passed = passed || child == from;
    }
    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) {
        // A label or a frame: the focus goes to the control it names, as its key alone does.
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
        SendMessageW(dialog, WM_NEXTDLGCTL, 0, FALSE);
    } else {
        SetFocus(next);
    }
    return true;
}

// The keys a dialog passes on to a control: typed characters through the key-press handler,
// and Enter for the controls that take it.
#include "Control.h"

bool Control::FilterChar(const std::function<void(wchar_t&)>& handler, WPARAM& wParam) {
    if (!handler)
        return true;
    wchar_t key = static_cast<wchar_t>(wParam);
    handler(key);
    if (key == 0)
        return false;
    wParam = key;
    return true;
}

LRESULT Control::WantEnter(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    LRESULT code = DefSubclassProc(hwnd, WM_GETDLGCODE, wParam, lParam);
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
        code |= DLGC_WANTALLKEYS;
    return code;
}

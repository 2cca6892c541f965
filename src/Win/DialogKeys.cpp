// The keys a dialog passes on to a control: typed characters through the key-press handler,
// and Enter for the controls that take it.
#include "Control.h"

LRESULT Control::FilterChar(const std::function<void(wchar_t&)>& handler, Message& message) {
    if (handler) {
        wchar_t key = static_cast<wchar_t>(message.WParam);
        handler(key);
        if (key == 0)
            return 0;
        message.WParam = key;
    }
    return message.Default();
}

LRESULT Control::WantEnter(Message& message) {
    LRESULT code = message.Default();
    const auto* msg = reinterpret_cast<const MSG*>(message.LParam);
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
        code |= DLGC_WANTALLKEYS;
    return code;
}

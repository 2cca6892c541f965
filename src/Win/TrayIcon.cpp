#include "TrayIcon.h"

#include "UserError.h"

#include <shellapi.h>

#include <cwchar>

namespace {

NOTIFYICONDATAW BaseData(HWND owner, UINT id) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = owner;
    data.uID = id;
    return data;
}

} // namespace

void TrayIcon::Show() {
    NOTIFYICONDATAW data = BaseData(owner_, id_);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = CallbackMessage;
    data.hIcon = iconFor_ ? iconFor_(iconIndex_) : nullptr;
    wcsncpy(data.szTip, hint_.c_str(), std::size(data.szTip) - 1);
    if (!Shell_NotifyIconW(NIM_ADD, &data))
        throw UserError(L"Cannot create shell notification icon");
    visible_ = true;
}

void TrayIcon::Remove() {
    if (!visible_)
        return;
    NOTIFYICONDATAW data = BaseData(owner_, id_);
    Shell_NotifyIconW(NIM_DELETE, &data);
    visible_ = false;
}

void TrayIcon::SetHint(const std::wstring& hint) {
    const std::wstring cut = hint.substr(0, 127);
    if (cut == hint_)
        return;
    hint_ = cut;
    Modify();
}

void TrayIcon::SetIconIndex(int index) {
    if (index == iconIndex_)
        return;
    iconIndex_ = index;
    Modify();
}

void TrayIcon::Modify() {
    if (!visible_)
        return;
    NOTIFYICONDATAW data = BaseData(owner_, id_);
    data.uFlags = NIF_ICON | NIF_TIP;
    data.hIcon = iconFor_ ? iconFor_(iconIndex_) : nullptr;
    wcsncpy(data.szTip, hint_.c_str(), std::size(data.szTip) - 1);
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

bool TrayIcon::HandleMessage(UINT, WPARAM, LPARAM) {
    return false;
}

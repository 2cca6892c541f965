#include "Controls.h"

#include "ShortcutValue.h"
#include "UserError.h"

#include <commctrl.h>

bool Control::Enabled() const {
    return Handle && IsWindowEnabled(Handle);
}

void Control::SetEnabled(bool enabled) {
    EnableWindow(Handle, enabled);
}

bool Control::Visible() const {
    return Handle && (GetWindowLongW(Handle, GWL_STYLE) & WS_VISIBLE);
}

void Control::SetVisible(bool visible) {
    ShowWindow(Handle, visible ? SW_SHOWNA : SW_HIDE);
}

std::wstring Control::Text() const {
    const int length = GetWindowTextLengthW(Handle);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(Handle, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

void Control::SetText(const std::wstring& text) {
    SetWindowTextW(Handle, text.c_str());
}

void Control::SetFocus() {
    ::SetFocus(Handle);
}

bool Control::Focused() const {
    HWND focus = GetFocus();
    return focus && (focus == Handle || IsChild(Handle, focus));
}

bool RadioButton::Checked() const {
    return SendMessageW(Handle, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void RadioButton::SetChecked(bool checked) {
    if (checked == Checked())
        return;
    SendMessageW(Handle, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!checked)
        return;
    for (RadioButton* other : Group) {
        if (other != this)
            other->SetChecked(false);
    }
    if (OnClick)
        OnClick();
}

bool CheckBox::Checked() const {
    return SendMessageW(Handle, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::SetChecked(bool checked) {
    if (checked == Checked())
        return;
    SendMessageW(Handle, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (OnClick)
        OnClick();
}

int ComboBox::ItemIndex() const {
    return static_cast<int>(SendMessageW(Handle, CB_GETCURSEL, 0, 0));
}

void ComboBox::SetItemIndex(int index) {
    SendMessageW(Handle, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int ComboBox::Count() const {
    return static_cast<int>(SendMessageW(Handle, CB_GETCOUNT, 0, 0));
}

std::wstring ComboBox::Item(int index) const {
    const auto length = SendMessageW(Handle, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR)
        ThrowListIndexError(index);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(Handle, CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void ComboBox::AddItem(const std::wstring& text) {
    SendMessageW(Handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

int ComboBoxEx::ItemIndex() const {
    return static_cast<int>(SendMessageW(Handle, CB_GETCURSEL, 0, 0));
}

void ComboBoxEx::SetItemIndex(int index) {
    SendMessageW(Handle, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int ComboBoxEx::Count() const {
    return static_cast<int>(SendMessageW(Handle, CB_GETCOUNT, 0, 0));
}

std::wstring ComboBoxEx::ItemCaption(int index) const {
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    wchar_t buffer[256] = {};
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT;
    item.iItem = index;
    item.pszText = buffer;
    item.cchTextMax = static_cast<int>(std::size(buffer));
    SendMessageW(Handle, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return buffer;
}

int ComboBoxEx::ItemImage(int index) const {
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_IMAGE;
    item.iItem = index;
    SendMessageW(Handle, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
}

void ComboBoxEx::AddItem(const std::wstring& text, int image) {
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.iItem = -1;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    item.iImage = image;
    item.iSelectedImage = image;
    SendMessageW(Handle, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void ComboBoxEx::DeleteItem(int index) {
    SendMessageW(Handle, CBEM_DELETEITEM, static_cast<WPARAM>(index), 0);
}

int CheckListBox::Count() const {
    return ListView_GetItemCount(Handle);
}

std::wstring CheckListBox::Item(int index) const {
    wchar_t buffer[128] = {};
    ListView_GetItemText(Handle, index, 0, buffer, static_cast<int>(std::size(buffer)));
    return buffer;
}

void CheckListBox::AddItem(const std::wstring& text) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = Count();
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(Handle, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

bool CheckListBox::Checked(int index) const {
    return ListView_GetCheckState(Handle, index) != 0;
}

void CheckListBox::SetChecked(int index, bool checked) {
    ListView_SetCheckState(Handle, index, checked);
}

TDateTime DateTimePicker::Value() const {
    SYSTEMTIME st{};
    SendMessageW(Handle, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    const auto date = TryEncodeDate(st.wYear, st.wMonth, st.wDay);
    const auto time = TryEncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
    return date.value_or(0) + time.value_or(0);
}

void DateTimePicker::SetValue(TDateTime value) {
    const DateParts d = DecodeDate(value);
    const TimeParts t = DecodeTime(value);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(d.Year);
    st.wMonth = static_cast<WORD>(d.Month);
    st.wDay = static_cast<WORD>(d.Day);
    st.wDayOfWeek = static_cast<WORD>(IsoWeekday(value) % 7);
    st.wHour = static_cast<WORD>(t.Hour);
    st.wMinute = static_cast<WORD>(t.Minute);
    st.wSecond = static_cast<WORD>(t.Second);
    st.wMilliseconds = static_cast<WORD>(t.MSec);
    SendMessageW(Handle, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

std::uint16_t HotKeyField::Value() const {
    return ShortcutFromHotKeyControl(
        static_cast<std::uint16_t>(SendMessageW(Handle, HKM_GETHOTKEY, 0, 0)));
}

void HotKeyField::SetValue(std::uint16_t value) {
    SendMessageW(Handle, HKM_SETHOTKEY, HotKeyControlFromShortcut(value), 0);
}

void ThrowListIndexError(int index) {
    throw UserError(L"List index out of bounds (" + std::to_wstring(index) + L")");
}

// What each kind of control is to assistive technology, where the system's description of its
// window says no more than "client" (Wine's does so for most classes).
#include "CheckListBox.h"
#include "Controls.h"
#include "TabControl.h"

#include <oleacc.h>

long Button::AccessibleRole(HWND) const {
    return ROLE_SYSTEM_PUSHBUTTON;
}

long RadioButton::AccessibleRole(HWND) const {
    return ROLE_SYSTEM_RADIOBUTTON;
}

long CheckBox::AccessibleRole(HWND) const {
    return ROLE_SYSTEM_CHECKBUTTON;
}

long Edit::AccessibleRole(HWND) const {
    return ROLE_SYSTEM_TEXT;
}

long ComboBox::AccessibleRole(HWND hwnd) const {
    return hwnd == edit_ ? ROLE_SYSTEM_TEXT : ROLE_SYSTEM_COMBOBOX;
}

long ComboBoxEx::AccessibleRole(HWND) const {
    return ROLE_SYSTEM_COMBOBOX;
}

long DateTimePicker::AccessibleRole(HWND) const {
    // A time is set with the arrow keys, a date also from a dropped calendar.
    return (GetWindowLongW(Handle(), GWL_STYLE) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT
               ? ROLE_SYSTEM_SPINBUTTON
               : ROLE_SYSTEM_DROPLIST;
}

long HotKeyField::AccessibleRole(HWND) const {
    return ROLE_SYSTEM_HOTKEYFIELD;
}

long CheckListBox::AccessibleRole(HWND) const {
    return ROLE_SYSTEM_LIST;
}

long TabControl::AccessibleRole(HWND) const {
    return ROLE_SYSTEM_PAGETABLIST;
}

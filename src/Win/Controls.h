#pragma once
// Thin wrappers over the native controls of the options window. The controls are the program's
// live settings: everything reads them directly, also while the window is hidden.
#include "DateTime.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    HWND Handle = nullptr;
    int Id = 0;
    // A free integer, as the class library's controls have one.
    int Tag = 0;

    [[nodiscard]] bool Enabled() const;
    void SetEnabled(bool enabled);
    [[nodiscard]] bool Visible() const;
    void SetVisible(bool visible);
    [[nodiscard]] std::wstring Text() const;
    void SetText(const std::wstring& text);
    void SetFocus();
    [[nodiscard]] bool Focused() const;
};

class Label : public Control {};
class GroupBox : public Control {};
class Panel : public Control {};

class Edit : public Control {
public:
    std::function<void()> OnClick;
    // May change the character; 0 discards it.
    std::function<void(wchar_t&)> OnKeyPress;
};

class Button : public Control {
public:
    std::function<void()> OnClick;
    // Runs the click handler as a press of the button does.
    void Click() {
        if (OnClick)
            OnClick();
    }
};

// Setting checked from code runs OnClick; unchecking runs nothing.
class RadioButton : public Control {
public:
    std::function<void()> OnClick;
    // The other buttons of the group, unchecked when this one becomes checked.
    std::vector<RadioButton*> Group;
    [[nodiscard]] bool Checked() const;
    void SetChecked(bool checked);
};

// Every change of the check state, by the user or by code, runs OnClick.
class CheckBox : public Control {
public:
    std::function<void()> OnClick;
    [[nodiscard]] bool Checked() const;
    void SetChecked(bool checked);
};

class ComboBox : public Control {
public:
    std::function<void(wchar_t&)> OnKeyPress;
    [[nodiscard]] int ItemIndex() const;
    // An index outside the list leaves no item selected.
    void SetItemIndex(int index);
    [[nodiscard]] int Count() const;
    [[nodiscard]] std::wstring Item(int index) const;
    void AddItem(const std::wstring& text);
};

// A drop-down list whose items carry a picture; the picture index doubles as the item's code.
class ComboBoxEx : public Control {
public:
    [[nodiscard]] int ItemIndex() const;
    void SetItemIndex(int index);
    [[nodiscard]] int Count() const;
    // Throws UserError "List index out of bounds (%d)" for a position outside the list.
    [[nodiscard]] std::wstring ItemCaption(int index) const;
    [[nodiscard]] int ItemImage(int index) const;
    void AddItem(const std::wstring& text, int image);
    void DeleteItem(int index);
};

// A list with a check box per item.
class CheckListBox : public Control {
public:
    std::function<void()> OnExit;
    std::function<void()> OnDblClick;
    std::function<void(wchar_t&)> OnKeyPress;
    [[nodiscard]] int Count() const;
    [[nodiscard]] std::wstring Item(int index) const;
    void AddItem(const std::wstring& text);
    [[nodiscard]] bool Checked(int index) const;
    void SetChecked(int index, bool checked);
};

class DateTimePicker : public Control {
public:
    [[nodiscard]] TDateTime Value() const;
    void SetValue(TDateTime value);
    // Keep the other half of the value.
    void SetDate(TDateTime date) { SetValue(DateOf(date) + TimeOf(Value())); }
    void SetTime(TDateTime time) { SetValue(DateOf(Value()) + TimeOf(time)); }
};

// A native hot-key field holding a shortcut value; setting it from code fires no change.
class HotKeyField : public Control {
public:
    // Fired by edits of the user only.
    std::function<void()> OnChange;
    [[nodiscard]] std::uint16_t Value() const;
    void SetValue(std::uint16_t value);
};

[[noreturn]] void ThrowListIndexError(int index);

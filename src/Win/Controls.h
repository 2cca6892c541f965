#pragma once
// Thin wrappers over the native controls of our windows. The options window's controls are the
// program's live settings: everything reads them directly, also while the window is hidden.
#include "CheckListBox.h"
#include "Control.h"
#include "DateTime.h"

#include <cstdint>

// A text label; AutoSize fits it to its caption (keeping its centre when it is centred).
class Label : public Control {
public:
    bool AutoSize = false;

protected:
    // Left-aligned labels keep to one line.
    void Make(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle) override;
    const wchar_t* ClassName() const override { return L"Static"; }
    bool SeeThrough() const override { return true; }
    RECT Layout(UINT dpi, const std::wstring& text) const override;

private:
    DWORD style_ = 0;
};

// A frame with a caption around other controls. It lies beneath them (WS_CLIPSIBLINGS), so it
// fills its inside with the backdrop without ever painting over them.
class GroupBox : public Control {
protected:
    const wchar_t* ClassName() const override { return L"Button"; }
    DWORD KindStyle() const override { return BS_GROUPBOX | WS_CLIPSIBLINGS; }
    bool SeeThrough() const override { return true; }
    std::optional<LRESULT> OnMessage(Message& message) override;
};

class Edit : public Control {
public:
    std::function<void()> OnClick;
    // May change the character; 0 discards it.
    std::function<void(wchar_t&)> OnKeyPress;

protected:
    const wchar_t* ClassName() const override { return L"Edit"; }
    [[nodiscard]] long AccessibleRole(HWND hwnd) const override;
    DWORD KindStyle() const override { return ES_AUTOHSCROLL; }
    std::optional<LRESULT> OnMessage(Message& message) override;

private:
    bool pressed_ = false;
};

// A multi-line text field. Enter, Tab and Esc stay dialog keys: a read-only memo has no use
// for them, and a multi-line edit would close its dialog on Esc.
class Memo : public Control {
protected:
    const wchar_t* ClassName() const override { return L"Edit"; }
    DWORD KindStyle() const override { return ES_MULTILINE; }
    std::optional<LRESULT> OnMessage(Message& message) override;
};

// A push button; while it has the focus it is drawn as the one Enter presses. Made with
// BS_SPLITBUTTON it has an arrow part: a click on it, Down or F4 runs OnDropDown.
class Button : public Control {
public:
    std::function<void()> OnClick;
    std::function<void()> OnDropDown;
    // Runs the click handler as a press of the button does.
    void Click() {
        if (OnClick)
            OnClick();
    }
    // Shows the list's one picture beside the caption, in every state of the button.
    void SetImage(UniqueImageList image);
    // Shows `icon` beside the caption; the button keeps it.
    void SetIcon(UniqueIcon icon);
    std::optional<LRESULT> Reflected(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    const wchar_t* ClassName() const override { return L"Button"; }
    [[nodiscard]] long AccessibleRole(HWND hwnd) const override;
    std::optional<LRESULT> OnMessage(Message& message) override;

private:
    UniqueImageList image_;
    UniqueIcon icon_;
};

// A bar that fills to its position within 0 to Max.
class ProgressBar : public Control {
public:
    void SetMax(int max);
    [[nodiscard]] int Position() const;
    void SetPosition(int position);

protected:
    const wchar_t* ClassName() const override { return PROGRESS_CLASSW; }
    [[nodiscard]] long AccessibleRole(HWND hwnd) const override;
};

// Setting checked from code runs OnClick; unchecking runs nothing. The checked button of a
// group is the one the Tab key stops at.
class RadioButton : public Control {
public:
    std::function<void()> OnClick;
    // The other buttons of the group, unchecked when this one becomes checked.
    std::vector<RadioButton*> Group;
    [[nodiscard]] bool Checked() const;
    void SetChecked(bool checked);
    std::optional<LRESULT> Reflected(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    const wchar_t* ClassName() const override { return L"Button"; }
    [[nodiscard]] long AccessibleRole(HWND hwnd) const override;
    DWORD KindStyle() const override { return BS_RADIOBUTTON; }
    bool SeeThrough() const override { return true; }
};

// Every change of the check state, by the user or by code, runs OnClick.
class CheckBox : public Control {
public:
    std::function<void()> OnClick;
    [[nodiscard]] bool Checked() const;
    void SetChecked(bool checked);
    std::optional<LRESULT> Reflected(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    const wchar_t* ClassName() const override { return L"Button"; }
    [[nodiscard]] long AccessibleRole(HWND hwnd) const override;
    DWORD KindStyle() const override { return BS_AUTOCHECKBOX; }
    bool SeeThrough() const override { return true; }
};

class ComboBox : public Control {
public:
    // Characters typed into the text field (CBS_DROPDOWN); 0 discards one.
    std::function<void(wchar_t&)> OnKeyPress;
    // The user chose another item; choosing from code runs nothing.
    std::function<void()> OnChange;
    // Items the dropped list shows without scrolling.
    int DropDownCount = 8;
    [[nodiscard]] int ItemIndex() const;
    // An index outside the list leaves no item selected.
    void SetItemIndex(int index);
    [[nodiscard]] int Count() const;
    [[nodiscard]] std::wstring Item(int index) const;
    void AddItem(const std::wstring& text);
    // The dropped list may be wider than the box, for captions longer than it.
    void SetDroppedWidth(int width96);
    // The text field of an editable combo box.
    [[nodiscard]] HWND EditHandle() const { return edit_; }

    std::optional<LRESULT> Reflected(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void Make(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle) override;
    const wchar_t* ClassName() const override { return L"ComboBox"; }
    [[nodiscard]] long AccessibleRole(HWND hwnd) const override;
    RECT Layout(UINT dpi, const std::wstring& text) const override;
    std::optional<LRESULT> OnMessage(Message& message) override;

private:
    HWND edit_ = nullptr;
    int droppedWidth96_ = 0;
};

// A drop-down list whose items carry a picture and a code; the code is the picture's index
// unless one is given.
class ComboBoxEx : public Control {
public:
    int DropDownCount = 8;
    // The user chose another item; choosing from code runs nothing.
    std::function<void()> OnChange;
    // The list is about to drop, so its items can be brought up to date.
    std::function<void()> OnDropDown;
    // The items grow to the pictures' height, and the dropped list with them.
    void SetImages(HIMAGELIST images);
    [[nodiscard]] int ItemIndex() const;
    void SetItemIndex(int index);
    [[nodiscard]] int Count() const;
    // Throws UserError "List index out of bounds (%d)" for a position outside the list.
    [[nodiscard]] std::wstring ItemCaption(int index) const;
    [[nodiscard]] int ItemImage(int index) const;
    [[nodiscard]] int ItemCode(int index) const;
    void AddItem(const std::wstring& text, int image, int code = -1);
    void DeleteItem(int index);
    void Clear();
    std::optional<LRESULT> Reflected(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void Make(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle) override;
    const wchar_t* ClassName() const override { return WC_COMBOBOXEXW; }
    [[nodiscard]] long AccessibleRole(HWND hwnd) const override;
    RECT Layout(UINT dpi, const std::wstring& text) const override;
};

class DateTimePicker : public Control {
public:
    // The display format ("hh:mm tt"); empty keeps the control's own.
    std::wstring Format;
    [[nodiscard]] TDateTime Value() const;
    void SetValue(TDateTime value);
    // Keep the other half of the value.
    void SetDate(TDateTime date) { SetValue(DateOf(date) + TimeOf(Value())); }
    void SetTime(TDateTime time) { SetValue(DateOf(Value()) + TimeOf(time)); }

protected:
    void Make(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle) override;
    const wchar_t* ClassName() const override { return DATETIMEPICK_CLASSW; }
    [[nodiscard]] long AccessibleRole(HWND hwnd) const override;
};

// A native hot-key field holding a shortcut value; setting it from code fires no change.
// A key typed with no modifier or with one of Shift, Ctrl, Alt takes all three instead.
class HotKeyField : public Control {
public:
    // Fired by edits of the user only.
    std::function<void()> OnChange;
    // The field took the focus; it gave the focus to `next` (null: to no window).
    std::function<void()> OnEnter;
    std::function<void(HWND next)> OnExit;
    [[nodiscard]] std::uint16_t Value() const;
    void SetValue(std::uint16_t value);
    std::optional<LRESULT> Reflected(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void Make(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle) override;
    const wchar_t* ClassName() const override { return HOTKEY_CLASSW; }
    [[nodiscard]] long AccessibleRole(HWND hwnd) const override;
    std::optional<LRESULT> OnMessage(Message& message) override;
};

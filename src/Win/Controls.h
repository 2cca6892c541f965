#pragma once
// Thin wrappers over the native controls of the options window. The controls are the program's
// live settings: everything reads them directly, also while the window is hidden.
#include "DateTime.h"
#include "Fonts.h"
#include "Handles.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TabControl;

// Colours by the names the designs use.
inline constexpr COLORREF clBlack = RGB(0, 0, 0);
inline constexpr COLORREF clBlue = RGB(0, 0, 255);
inline constexpr COLORREF clGray = RGB(128, 128, 128);
inline constexpr COLORREF clCream = RGB(255, 251, 240);
// The system's colour for that part of the control (window text, button face).
inline constexpr COLORREF clDefault = CLR_DEFAULT;

// A colour as it is painted: the system's colour `systemIndex` stands in for clDefault.
[[nodiscard]] COLORREF ResolveColor(COLORREF color, int systemIndex);

// Where a control sits, in pixels at 96 DPI: left and top within its area, width and height.
struct Bounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    // Unhooks the control's windows, so none of them refers to the object once it has gone.
    virtual ~Control();

    // Cleared when the window is destroyed, also by its parent.
    HWND Handle = nullptr;
    int Id = 0;
    // A free integer, as the class library's controls have one.
    int Tag = 0;

    // The design, scaled by the window for its DPI: the place, the font (none: the window's),
    // the text and background colours, and the pointer's shape (null: the system's default).
    Bounds Designed;
    std::optional<FontSpec> Font;
    COLORREF FontColor = clDefault;
    COLORREF Color = clDefault;
    const wchar_t* Cursor = nullptr;
    // The page control whose page this control lies on: controls without a background of their
    // own show the page's face through it.
    const TabControl* Backdrop = nullptr;

    // Makes the native control, a child of `parent`; it shows only when `style` has WS_VISIBLE.
    virtual void Create(HWND parent, int id, const std::wstring& text, DWORD style,
                        DWORD exStyle = 0);
    // Moves the control to its designed place at `dpi`, counted from `origin` in the parent.
    virtual void Place(POINT origin, UINT dpi);
    // Gives the control its font, made for the fonts' DPI.
    virtual void ApplyFont(FontCache& fonts, const FontSpec& windowFont);

    [[nodiscard]] bool Enabled() const;
    void SetEnabled(bool enabled);
    // The control's own visibility; a control on a page that is not shown stays hidden all the
    // same, and shows again with its page.
    [[nodiscard]] bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void SetPageShown(bool shown);
    [[nodiscard]] std::wstring Text() const;
    void SetText(const std::wstring& text);
    void SetFocus();
    [[nodiscard]] bool Focused() const;

    // A message the parent passes back to the control it concerns (notifications, colours,
    // owner drawing); a result when the control handled it.
    virtual std::optional<LRESULT> Reflected(UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    // Places a self-sizing text control: as wide and high as its text in `font` measured with
    // the DrawText `format`, centred in its designed width when asked.
    void PlaceFitted(POINT origin, UINT dpi, HFONT font, UINT format, bool centered);
    [[nodiscard]] virtual const wchar_t* ClassName() const = 0;
    [[nodiscard]] virtual DWORD KindStyle() const { return 0; }
    // Has no background of its own: the backdrop shows through (labels, boxes, group frames).
    [[nodiscard]] virtual bool SeeThrough() const { return false; }
    // Routes the messages of `hwnd` (the control or a window inside it) through Subclassed.
    void Subclass(HWND hwnd);
    // A message of a subclassed window before its own procedure; set `handled` to keep it
    // from that procedure and return the result.
    virtual LRESULT Subclassed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
    // Runs a key-press handler for WM_CHAR; false when the handler discarded the character.
    static bool FilterChar(const std::function<void(wchar_t&)>& handler, WPARAM& wParam);
    // Makes a dialog pass Enter to the control as a character.
    static LRESULT WantEnter(HWND hwnd, WPARAM wParam, LPARAM lParam);
    void ShowNative();
    // The control's font as the window gave it.
    [[nodiscard]] HFONT CurrentFont() const;

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self);
    // The window `hwnd` is being destroyed.
    void Unhooked(HWND hwnd);
    friend std::optional<LRESULT> ReflectToControl(HWND parent, UINT msg, WPARAM wParam,
                                                   LPARAM lParam);
    static Control* FromHandle(HWND hwnd);

    bool visible_ = true;
    bool pageShown_ = true;
    UniqueBrush brush_;
    // The windows routed through Subclassed, until they or the object go.
    std::vector<HWND> subclassed_;
};

// Passes a message of a child control, arriving at its parent, back to the control.
std::optional<LRESULT> ReflectToControl(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam);

// A text label; AutoSize fits it to its caption (keeping its centre when it is centred).
class Label : public Control {
public:
    bool AutoSize = false;
    // Left-aligned labels keep to one line.
    void Create(HWND parent, int id, const std::wstring& text, DWORD style,
                DWORD exStyle = 0) override;
    void Place(POINT origin, UINT dpi) override;

protected:
    const wchar_t* ClassName() const override { return L"Static"; }
    bool SeeThrough() const override { return true; }
};

// A frame with a caption around other controls. It lies beneath them (WS_CLIPSIBLINGS), so it
// fills its inside with the backdrop without ever painting over them.
class GroupBox : public Control {
protected:
    const wchar_t* ClassName() const override { return L"Button"; }
    DWORD KindStyle() const override { return BS_GROUPBOX | WS_CLIPSIBLINGS; }
    bool SeeThrough() const override { return true; }
    LRESULT Subclassed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
};

class Edit : public Control {
public:
    std::function<void()> OnClick;
    // May change the character; 0 discards it.
    std::function<void(wchar_t&)> OnKeyPress;

protected:
    const wchar_t* ClassName() const override { return L"Edit"; }
    DWORD KindStyle() const override { return ES_AUTOHSCROLL; }
    LRESULT Subclassed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    bool pressed_ = false;
};

class Button : public Control {
public:
    std::function<void()> OnClick;
    // Runs the click handler as a press of the button does.
    void Click() {
        if (OnClick)
            OnClick();
    }
    // Shows picture `index` of `images` beside the caption.
    void SetImage(HIMAGELIST images, int index);
    std::optional<LRESULT> Reflected(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    const wchar_t* ClassName() const override { return L"Button"; }

private:
    UniqueImageList image_;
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
    DWORD KindStyle() const override { return BS_AUTOCHECKBOX; }
    bool SeeThrough() const override { return true; }
};

class ComboBox : public Control {
public:
    // Characters typed into the text field (CBS_DROPDOWN); 0 discards one.
    std::function<void(wchar_t&)> OnKeyPress;
    // Items the dropped list shows without scrolling.
    int DropDownCount = 8;
    void Create(HWND parent, int id, const std::wstring& text, DWORD style,
                DWORD exStyle = 0) override;
    void Place(POINT origin, UINT dpi) override;
    [[nodiscard]] int ItemIndex() const;
    // An index outside the list leaves no item selected.
    void SetItemIndex(int index);
    [[nodiscard]] int Count() const;
    [[nodiscard]] std::wstring Item(int index) const;
    void AddItem(const std::wstring& text);
    // The text field of an editable combo box.
    [[nodiscard]] HWND EditHandle() const { return edit_; }

protected:
    const wchar_t* ClassName() const override { return L"ComboBox"; }
    LRESULT Subclassed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    HWND edit_ = nullptr;
};

// A drop-down list whose items carry a picture; the picture index doubles as the item's code.
class ComboBoxEx : public Control {
public:
    int DropDownCount = 8;
    void Place(POINT origin, UINT dpi) override;
    void SetImages(HIMAGELIST images);
    [[nodiscard]] int ItemIndex() const;
    void SetItemIndex(int index);
    [[nodiscard]] int Count() const;
    // Throws UserError "List index out of bounds (%d)" for a position outside the list.
    [[nodiscard]] std::wstring ItemCaption(int index) const;
    [[nodiscard]] int ItemImage(int index) const;
    void AddItem(const std::wstring& text, int image);
    void DeleteItem(int index);

protected:
    const wchar_t* ClassName() const override { return WC_COMBOBOXEXW; }
};

// A list with a check box per item (a list view of one column); a click on the box or the space
// bar ticks an item. It draws its items itself, so they can be as low as the design has them.
class CheckListBox : public Control {
public:
    // The focus left the list.
    std::function<void()> OnExit;
    std::function<void()> OnDblClick;
    std::function<void(wchar_t&)> OnKeyPress;
    // Item height at 96 DPI.
    int ItemHeight = 13;
    // The Tab key goes on from here as from this control, whatever the windows' order.
    Control* TabAfter = nullptr;
    void Create(HWND parent, int id, const std::wstring& text, DWORD style,
                DWORD exStyle = 0) override;
    void Place(POINT origin, UINT dpi) override;
    [[nodiscard]] int Count() const;
    [[nodiscard]] std::wstring Item(int index) const;
    void AddItem(const std::wstring& text);
    [[nodiscard]] bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    std::optional<LRESULT> Reflected(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    const wchar_t* ClassName() const override { return WC_LISTVIEWW; }
    DWORD KindStyle() const override {
        return LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_OWNERDRAWFIXED | LVS_SINGLESEL |
               LVS_SHOWSELALWAYS;
    }
    LRESULT Subclassed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    void Draw(const DRAWITEMSTRUCT& item) const;
    // Check boxes of the item height, where the list looks for clicks on them.
    void MakeBoxes();
    UINT dpi_ = 96;
    UniqueImageList boxes_;
};

class DateTimePicker : public Control {
public:
    // The display format ("hh:mm tt"); empty keeps the control's own.
    std::wstring Format;
    void Create(HWND parent, int id, const std::wstring& text, DWORD style,
                DWORD exStyle = 0) override;
    [[nodiscard]] TDateTime Value() const;
    void SetValue(TDateTime value);
    // Keep the other half of the value.
    void SetDate(TDateTime date) { SetValue(DateOf(date) + TimeOf(Value())); }
    void SetTime(TDateTime time) { SetValue(DateOf(Value()) + TimeOf(time)); }

protected:
    const wchar_t* ClassName() const override { return DATETIMEPICK_CLASSW; }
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
    void Create(HWND parent, int id, const std::wstring& text, DWORD style,
                DWORD exStyle = 0) override;
    [[nodiscard]] std::uint16_t Value() const;
    void SetValue(std::uint16_t value);
    std::optional<LRESULT> Reflected(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    const wchar_t* ClassName() const override { return HOTKEY_CLASSW; }
    LRESULT Subclassed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
};

[[noreturn]] void ThrowListIndexError(int index);

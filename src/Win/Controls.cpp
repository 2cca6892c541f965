/*
 * Gives each kind of native control its own behaviour on top of Control. Control::Make builds the
 * window, and some kinds adjust the style before it or fix the window up after it. Layout gives
 * the rectangle used at creation and at each later change of DPI: labels measure their caption,
 * and combo boxes add their dropped list. OnMessage sees the messages of the subclassed windows,
 * and Reflected sees the notifications the parent passes back, turning them into the handlers.
 * Both return 0 or a value when they have dealt with a message, and otherwise fall through to the
 * base class. The accessors send the control's own messages on each call, so the window holds the
 * state and no copy is kept.
 */
#include "Controls.h"

#include "Dpi.h"
#include "ShortcutValue.h"
#include "SystemTime.h"
#include "TabControl.h"
#include "UserError.h"

#include <windowsx.h>

#include <utility>

namespace {

// The height of a combo box's items in `font` before the box exists: the height of its text.
int TextHeight(HFONT font) {
    // A memory DC compatible with the screen lets the font be measured before any window exists;
    // with no font, DEFAULT_GUI_FONT is measured instead.
    const UniqueDc dc(CreateCompatibleDC(nullptr));
    ScopedSelect select(dc.get(), font ? font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    return metrics.tmHeight;
}

// A combo box's window height includes its dropped list.
RECT WithDroppedList(RECT at, int count, int itemHeight) {
    // For example, with the default 8 items of 16 pixels, the bottom moves down by 8 * 16 + 2 =
    // 130 pixels.
    at.bottom += count * itemHeight + 2;
    return at;
}

int ItemHeight(HWND combo) {
    // wParam 0 asks for the height of the list's items; -1 would ask for the selection field.
    return static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
}

// Sizes the dropped list again where the box's items are not as high as reckoned.
void FitDroppedList(HWND combo, int reckoned, const RECT& at) {
    // `at` is laid out from the real item height, so the window made at the reckoned height is
    // resized only when the guess was off; SWP_NOMOVE keeps its place.
    if (ItemHeight(combo) != reckoned)
        SetWindowPos(combo, nullptr, 0, 0, at.right - at.left, at.bottom - at.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

void Label::Make(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle) {
    // SS_LEFT is zero within SS_TYPEMASK, so OR-ing in SS_LEFTNOWORDWRAP replaces the type rather
    // than mixing two.
    if ((style & SS_TYPEMASK) == SS_LEFT)
        style |= SS_LEFTNOWORDWRAP;
    // Kept before Control::Make, because Layout also places the control at its creation and reads
    // SS_NOPREFIX and SS_CENTER from it.
    style_ = style;
    Control::Make(parent, id, text, style, exStyle);
}

RECT Label::Layout(UINT dpi, const std::wstring& text) const {
    if (!AutoSize)
        return Control::Layout(dpi, text);
    // The same measure as a single-line static: tabs expanded and no wrapping.
    UINT format = DT_SINGLELINE | DT_EXPANDTABS;
    if (style_ & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    // Only SS_CENTER keeps the centre; a right-aligned label is fitted from its left edge like a
    // left-aligned one.
    return Fitted(dpi, text, CurrentFont(), format, (style_ & SS_TYPEMASK) == SS_CENTER);
}

std::optional<LRESULT> Edit::OnMessage(Message& message) {
    switch (message.Msg) {
    case WM_GETDLGCODE:
        // Enter then arrives as WM_CHAR, where OnKeyPress can see it.
        return WantEnter(message);
    case WM_CHAR:
        return FilterChar(OnKeyPress, message);
    case WM_LBUTTONDOWN:
        // Only marks the press; the edit still gets the message for its own caret and selection.
        pressed_ = true;
        break;
    case WM_LBUTTONUP:
        return message.DefaultThen([this, &message] {
            RECT client;
            GetClientRect(message.Hwnd, &client);
            const POINT at{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            // std::exchange runs first, so the mark is cleared even when the button comes up
            // outside the field; a press begun elsewhere never counts as a click.
            if (std::exchange(pressed_, false) && PtInRect(&client, at) && OnClick)
                OnClick();
        });
    default:
        break;
    }
    return Control::OnMessage(message);
}

std::optional<LRESULT> Memo::OnMessage(Message& message) {
    if (message.Msg == WM_GETDLGCODE)
        return message.Default() & ~(DLGC_WANTALLKEYS | DLGC_WANTTAB);
    return Control::OnMessage(message);
}

void Button::SetImage(UniqueImageList image) {
    image_ = std::move(image);
    int cx = 0;
    int cy = 0;
    // The left margin is a sixth of the picture's width, rounded down: 16 pixels give 2, 24 give
    // 4.
    ImageList_GetIconSize(image_.get(), &cx, &cy);
    BUTTON_IMAGELIST list{};
    list.himl = image_.get();
    list.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
    list.margin = {cx / 6, 0, 0, 0};
    SendMessageW(Handle(), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
}

void Button::SetIcon(UniqueIcon icon) {
    SendMessageW(Handle(), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon.get()));
    // Let go of the old picture only once the button no longer shows it.
    icon_ = std::move(icon);
}

std::optional<LRESULT> Button::OnMessage(Message& message) {
    // The type is read on each message, because BM_SETSTYLE below switches it between the default
    // and the plain look.
    const DWORD kind = static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE)) & BS_TYPEMASK;
    const bool split = kind == BS_SPLITBUTTON || kind == BS_DEFSPLITBUTTON;
    if (message.Hwnd == Handle() && (message.Msg == WM_SETFOCUS || message.Msg == WM_KILLFOCUS)) {
        const bool focused = message.Msg == WM_SETFOCUS;
        const DWORD look = split ? (focused ? BS_DEFSPLITBUTTON : BS_SPLITBUTTON)
                                 : (focused ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        // TRUE redraws the button at once. A split button keeps its split look, as either of its
        // two styles.
        SendMessageW(message.Hwnd, BM_SETSTYLE, look, TRUE);
    }
    if (split && OnDropDown) {
        // Down and F4 open the menu; the other arrows still move among the buttons.
        const auto* key = reinterpret_cast<const MSG*>(message.LParam);
        if (message.Msg == WM_GETDLGCODE && key && key->message == WM_KEYDOWN &&
            (key->wParam == VK_DOWN || key->wParam == VK_F4))
            return message.Default() | DLGC_WANTMESSAGE;
        // Alt+F4 stays the window's.
        if ((message.Msg == WM_KEYDOWN && (message.WParam == VK_DOWN || message.WParam == VK_F4)) ||
            (message.Msg == WM_SYSKEYDOWN && message.WParam == VK_DOWN)) {
            OnDropDown();
            // 0 keeps the button's own procedure from acting on the key as well.
            return 0;
        }
    }
    return Control::OnMessage(message);
}

std::optional<LRESULT> Button::Reflected(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        // A press and a call to Click from code run the same handler.
        Click();
        return 0;
    }
    if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == BCN_DROPDOWN) {
        if (OnDropDown)
            OnDropDown();
        // Taken as handled even with no handler, so the arrow does nothing.
        return 0;
    }
    return Control::Reflected(msg, wParam, lParam);
}

void ProgressBar::SetMax(int max) {
    // PBM_SETRANGE32 takes the low end in wParam and the high end in lParam: the range is 0 to
    // max.
    SendMessageW(Handle(), PBM_SETRANGE32, 0, max);
}

int ProgressBar::Position() const {
    return static_cast<int>(SendMessageW(Handle(), PBM_GETPOS, 0, 0));
}

void ProgressBar::SetPosition(int position) {
    SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

std::optional<LRESULT> GroupBox::OnMessage(Message& message) {
    // The frame draws only its lines and caption; the inside shows the backdrop. Only the part
    // about to be painted is filled, or the lines elsewhere would be lost.
    const HWND hwnd = message.Hwnd;
    if (message.Msg == WM_PAINT && Design().Backdrop) {
        // GetUpdateRgn fills this empty region. Both ERROR and NULLREGION skip the fill.
        const UniqueRegion update(CreateRectRgn(0, 0, 0, 0));
        // GetUpdateRgn does not validate the window, so the window's own WM_PAINT, reached through
        // Control::OnMessage, still draws the lines and caption over this fill.
        if (update && GetUpdateRgn(hwnd, update.get(), FALSE) > NULLREGION) {
            const WindowDc dc(hwnd);
            ExtSelectClipRgn(dc.get(), update.get(), RGN_AND);
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(dc.get(), &r, Design().Backdrop->PageBrush(dc.get(), hwnd));
        }
    }
    return Control::OnMessage(message);
}

bool RadioButton::Checked() const {
    return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void RadioButton::SetChecked(bool checked) {
    // Checking an already checked button runs nothing; this also keeps a click on the checked
    // button from running OnClick again.
    if (checked == Checked())
        return;
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    const LONG style = GetWindowLongW(Handle(), GWL_STYLE);
    // Only the checked button of a group keeps WS_TABSTOP.
    SetWindowLongW(Handle(), GWL_STYLE, checked ? style | WS_TABSTOP : style & ~WS_TABSTOP);
    if (!checked)
        return;
    // The list may include this button, which is skipped.
    for (RadioButton* other : Group) {
        if (other != this)
            other->SetChecked(false);
    }
    // Runs once the other buttons are unchecked, so the handler sees the whole group in its new
    // state.
    if (OnClick)
        OnClick();
}

std::optional<LRESULT> RadioButton::Reflected(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        // BS_RADIOBUTTON does not check itself, so the click checks it here, together with the
        // group and OnClick.
        SetChecked(true);
        return 0;
    }
    return Control::Reflected(msg, wParam, lParam);
}

bool CheckBox::Checked() const {
    return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::SetChecked(bool checked) {
    // As with the radio button, OnClick runs only when the state really changes.
    if (checked == Checked())
        return;
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (OnClick)
        OnClick();
}

std::optional<LRESULT> CheckBox::Reflected(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The box has already changed its state when it reports the click.
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (OnClick)
            OnClick();
        return 0;
    }
    return Control::Reflected(msg, wParam, lParam);
}

void ComboBox::Make(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle) {
    // Reckoned before the window exists, which is what Layout uses at creation. Once the window
    // exists, Layout reads the real item height.
    const int reckoned = TextHeight(CurrentFont());
    Control::Make(parent, id, text, style, exStyle);
    FitDroppedList(Handle(), reckoned, Layout(WindowDpi(parent), text));
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    // Only a separate edit window is subclassed, for its keys; otherwise edit_ stays null.
    if (GetComboBoxInfo(Handle(), &info) && info.hwndItem && info.hwndItem != Handle()) {
        edit_ = info.hwndItem;
        Subclass(edit_);
    }
}

RECT ComboBox::Layout(UINT dpi, const std::wstring&) const {
    return WithDroppedList(Scaled(dpi), DropDownCount,
                           Handle() ? ItemHeight(Handle()) : TextHeight(CurrentFont()));
}

std::optional<LRESULT> ComboBox::OnMessage(Message& message) {
    if (message.Hwnd == edit_) {
        // Only with a handler does Enter reach the field; without one it stays a dialog key.
        if (message.Msg == WM_GETDLGCODE && OnKeyPress)
            return WantEnter(message);
        if (message.Msg == WM_CHAR)
            return FilterChar(OnKeyPress, message);
    }
    return Control::OnMessage(message);
}

int ComboBox::ItemIndex() const {
    // CB_ERR (-1) when no item is selected.
    return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
}

void ComboBox::SetItemIndex(int index) {
    SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int ComboBox::Count() const {
    return static_cast<int>(SendMessageW(Handle(), CB_GETCOUNT, 0, 0));
}

std::wstring ComboBox::Item(int index) const {
    const auto length = SendMessageW(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // CB_GETLBTEXTLEN answers CB_ERR for an index outside the list.
    if (length == CB_ERR)
        ThrowListIndexError(index);
    // One more character for the terminator, which the resize drops again.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void ComboBox::AddItem(const std::wstring& text) {
    SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ComboBox::SetDroppedWidth(int width96) {
    // Kept in pixels at 96 DPI and scaled only when the list drops; 0 or less keeps the control's
    // own width.
    droppedWidth96_ = width96;
}

std::optional<LRESULT> ComboBox::Reflected(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && HIWORD(wParam) == CBN_DROPDOWN && droppedWidth96_ > 0) {
        // Set as it drops, so it follows the DPI of the moment.
        SendMessageW(Handle(), CB_SETDROPPEDWIDTH,
                     static_cast<WPARAM>(Scale(droppedWidth96_, WindowDpi(Handle()))), 0);
        return 0;
    }
    // Without a handler the notification goes on to Control::Reflected.
    if (msg == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE && OnChange) {
        OnChange();
        return 0;
    }
    return Control::Reflected(msg, wParam, lParam);
}

void ComboBoxEx::Make(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle) {
    // The same fix-up as the plain combo box: the window is made at the reckoned height and then
    // resized to the real one.
    const int reckoned = TextHeight(CurrentFont());
    Control::Make(parent, id, text, style, exStyle);
    FitDroppedList(Handle(), reckoned, Layout(WindowDpi(parent), text));
    // The focus lies on the box inside: assistive technology asks that one for the name.
    if (HWND box = reinterpret_cast<HWND>(SendMessageW(Handle(), CBEM_GETCOMBOCONTROL, 0, 0)))
        Subclass(box);
}

RECT ComboBoxEx::Layout(UINT dpi, const std::wstring&) const {
    return WithDroppedList(Scaled(dpi), DropDownCount,
                           Handle() ? ItemHeight(Handle()) : TextHeight(CurrentFont()));
}

void ComboBoxEx::SetImages(HIMAGELIST images) {
    // Measured before the pictures change the item height. For example, items growing from 15 to
    // 20 pixels make the window 8 * 5 = 40 pixels taller.
    const int before = ItemHeight(Handle());
    SendMessageW(Handle(), CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    FitDroppedList(Handle(), before, Layout(WindowDpi(GetParent(Handle())), Text()));
}

int ComboBoxEx::ItemIndex() const {
    return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
}

void ComboBoxEx::SetItemIndex(int index) {
    SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int ComboBoxEx::Count() const {
    return static_cast<int>(SendMessageW(Handle(), CB_GETCOUNT, 0, 0));
}

std::wstring ComboBoxEx::ItemCaption(int index) const {
    // The range is checked here, because CBEM_GETITEMW does not report a bad index the way
    // CB_GETLBTEXTLEN does.
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    // Captions come back cut to 255 characters and the terminator.
    wchar_t buffer[256] = {};
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT;
    item.iItem = index;
    item.pszText = buffer;
    item.cchTextMax = static_cast<int>(std::size(buffer));
    SendMessageW(Handle(), CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return buffer;
}

int ComboBoxEx::ItemImage(int index) const {
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_IMAGE;
    item.iItem = index;
    SendMessageW(Handle(), CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
}

int ComboBoxEx::ItemCode(int index) const {
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_LPARAM;
    item.iItem = index;
    SendMessageW(Handle(), CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<int>(item.lParam);
}

void ComboBoxEx::AddItem(const std::wstring& text, int image, int code) {
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM;
    // -1 appends at the end of the list.
    item.iItem = -1;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    item.iImage = image;
    item.iSelectedImage = image;
    // AddItem(L"x", 3) stores code 3; AddItem(L"x", 3, 7) stores code 7.
    item.lParam = code < 0 ? image : code;
    SendMessageW(Handle(), CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void ComboBoxEx::DeleteItem(int index) {
    SendMessageW(Handle(), CBEM_DELETEITEM, static_cast<WPARAM>(index), 0);
}

void ComboBoxEx::Clear() {
    SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
}

std::optional<LRESULT> ComboBoxEx::Reflected(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && HIWORD(wParam) == CBN_DROPDOWN && OnDropDown) {
        OnDropDown();
        return 0;
    }
    if (msg == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE && OnChange) {
        OnChange();
        return 0;
    }
    return Control::Reflected(msg, wParam, lParam);
}

void DateTimePicker::Make(HWND parent, int id, const std::wstring& text, DWORD style,
                          DWORD exStyle) {
    Control::Make(parent, id, text, style, exStyle);
    // Needs the window, so it follows Control::Make.
    if (!Format.empty())
        SendMessageW(Handle(), DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(Format.c_str()));
}

TDateTime DateTimePicker::Value() const {
    SYSTEMTIME st{};
    SendMessageW(Handle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    return FromSystemTime(st);
}

void DateTimePicker::SetValue(TDateTime value) {
    SYSTEMTIME st = ToSystemTime(value);
    // GDT_VALID sets a real value rather than clearing the date.
    SendMessageW(Handle(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

void HotKeyField::Make(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle) {
    Control::Make(parent, id, text, style, exStyle);
    // No modifier, or Shift, Ctrl or Alt alone, is not a combination: take all three instead.
    constexpr WPARAM invalid = HKCOMB_NONE | HKCOMB_S | HKCOMB_C | HKCOMB_A;
    constexpr WORD replacement = HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT;
    SendMessageW(Handle(), HKM_SETRULES, invalid, MAKELPARAM(replacement, 0));
}

std::uint16_t HotKeyField::Value() const {
    // HKM_GETHOTKEY answers with the virtual key in the low byte and HOTKEYF_ flags in the next
    // byte, which the conversion turns into a shortcut value.
    return ShortcutFromHotKeyControl(
        static_cast<std::uint16_t>(SendMessageW(Handle(), HKM_GETHOTKEY, 0, 0)));
}

void HotKeyField::SetValue(std::uint16_t value) {
    SendMessageW(Handle(), HKM_SETHOTKEY, HotKeyControlFromShortcut(value), 0);
}

std::optional<LRESULT> HotKeyField::Reflected(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The field reports changes made by typing only.
    if (msg == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        if (OnChange)
            OnChange();
        return 0;
    }
    return Control::Reflected(msg, wParam, lParam);
}

std::optional<LRESULT> HotKeyField::OnMessage(Message& message) {
    if (message.Msg == WM_SETFOCUS && OnEnter)
        return message.DefaultThen(OnEnter);
    if (message.Msg == WM_KILLFOCUS && OnExit)
        return message.DefaultThen(
            [this, &message] { OnExit(reinterpret_cast<HWND>(message.WParam)); });
    return Control::OnMessage(message);
}

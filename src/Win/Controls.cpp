#include "Controls.h"
#include "SystemTime.h"

#include "Application.h"
#include "Dpi.h"
#include "ShortcutValue.h"
#include "TabControl.h"
#include "UserError.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <utility>

namespace {

constexpr UINT_PTR SubclassId = 1;
// The property naming the control object of a native control's window.
constexpr wchar_t ControlProperty[] = L"Zelvora.Control";

// Text of a window as a string.
std::wstring WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

} // namespace

COLORREF ResolveColor(COLORREF color, int systemIndex) {
    return color == clDefault ? GetSysColor(systemIndex) : color;
}

void Control::Create(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle) {
    visible_ = (style & WS_VISIBLE) != 0;
    Id = id;
    Handle = CreateWindowExW(exStyle, ClassName(), text.c_str(), WS_CHILD | KindStyle() | style, 0,
                             0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             GetModuleHandleW(nullptr), nullptr);
    if (!Handle)
        throw UserError(L"Cannot create the control");
    Subclass(Handle);
}

void Control::Place(POINT origin, UINT dpi) {
    MoveWindow(Handle, origin.x + Scale(Designed.Left, dpi), origin.y + Scale(Designed.Top, dpi),
               Scale(Designed.Width, dpi), Scale(Designed.Height, dpi), TRUE);
}

void Control::ApplyFont(FontCache& fonts, const FontSpec& windowFont) {
    SendMessageW(Handle, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.Get(Font.value_or(windowFont))),
                 TRUE);
}

HFONT Control::CurrentFont() const {
    return reinterpret_cast<HFONT>(SendMessageW(Handle, WM_GETFONT, 0, 0));
}

bool Control::Enabled() const {
    return Handle && IsWindowEnabled(Handle);
}

void Control::SetEnabled(bool enabled) {
    EnableWindow(Handle, enabled);
}

void Control::SetVisible(bool visible) {
    visible_ = visible;
    ShowNative();
}

void Control::SetPageShown(bool shown) {
    pageShown_ = shown;
    ShowNative();
}

void Control::ShowNative() {
    if (Handle)
        ShowWindow(Handle, visible_ && pageShown_ ? SW_SHOWNA : SW_HIDE);
}

std::wstring Control::Text() const {
    return WindowText(Handle);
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

std::optional<LRESULT> Control::Reflected(UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX: {
        const bool seeThrough = Color == clDefault && Backdrop && SeeThrough();
        if (FontColor == clDefault && Color == clDefault && !seeThrough)
            return std::nullopt;
        HDC dc = reinterpret_cast<HDC>(wParam);
        const bool enabled = IsWindowEnabled(Handle);
        SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT)
                                  : ResolveColor(FontColor, COLOR_WINDOWTEXT));
        if (seeThrough) {
            SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<LRESULT>(Backdrop->PageBrush(dc, Handle));
        }
        const bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
        SetBkColor(dc, ResolveColor(Color, field ? COLOR_WINDOW : COLOR_BTNFACE));
        if (Color == clDefault)
            return reinterpret_cast<LRESULT>(
                GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE));
        if (!brush_)
            brush_.reset(CreateSolidBrush(Color));
        return reinterpret_cast<LRESULT>(brush_.get());
    }
    default:
        return std::nullopt;
    }
}

Control::~Control() {
    for (HWND hwnd : subclassed_) {
        RemoveWindowSubclass(hwnd, SubclassProc, SubclassId);
        if (hwnd == Handle)
            RemovePropW(hwnd, ControlProperty);
    }
}

void Control::Subclass(HWND hwnd) {
    if (!SetWindowSubclass(hwnd, SubclassProc, SubclassId, reinterpret_cast<DWORD_PTR>(this)))
        throw UserError(L"Cannot create the control");
    subclassed_.push_back(hwnd);
    if (hwnd == Handle)
        SetPropW(hwnd, ControlProperty, this);
}

void Control::Unhooked(HWND hwnd) {
    std::erase(subclassed_, hwnd);
    if (hwnd == Handle)
        Handle = nullptr;
}

LRESULT Control::Subclassed(HWND hwnd, UINT msg, WPARAM, LPARAM lParam, bool& handled) {
    if (msg == WM_SETCURSOR && Cursor && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, Cursor));
        handled = true;
        return TRUE;
    }
    (void)hwnd;
    return 0;
}

LRESULT CALLBACK Control::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR self) {
    auto* control = reinterpret_cast<Control*>(self);
    if (msg == WM_NCDESTROY) {
        RemovePropW(hwnd, ControlProperty);
        RemoveWindowSubclass(hwnd, SubclassProc, SubclassId);
        control->Unhooked(hwnd);
        return DefSubclassProc(hwnd, msg, wParam, lParam);
    }
    // Handlers run from here, so their failures are reported like those of any window; the
    // message then takes the control's own path.
    try {
        bool handled = false;
        const LRESULT result = control->Subclassed(hwnd, msg, wParam, lParam, handled);
        if (handled)
            return result;
    } catch (...) {
        Application::Instance().HandleException();
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

Control* Control::FromHandle(HWND hwnd) {
    return hwnd ? static_cast<Control*>(GetPropW(hwnd, ControlProperty)) : nullptr;
}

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

std::optional<LRESULT> ReflectToControl(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND child = nullptr;
    switch (msg) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
        child = reinterpret_cast<HWND>(lParam);
        break;
    case WM_COMMAND:
        child = reinterpret_cast<HWND>(lParam);
        break;
    case WM_NOTIFY:
        child = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
        break;
    case WM_DRAWITEM:
        child = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
        break;
    case WM_MEASUREITEM:
        child = GetDlgItem(
            parent, static_cast<int>(reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID));
        break;
    default:
        return std::nullopt;
    }
    Control* control = Control::FromHandle(child);
    if (!control)
        return std::nullopt;
    return control->Reflected(msg, wParam, lParam);
}

void Label::Create(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle) {
    if ((style & SS_TYPEMASK) == SS_LEFT)
        style |= SS_LEFTNOWORDWRAP;
    Control::Create(parent, id, text, style, exStyle);
}

void Control::PlaceFitted(POINT origin, UINT dpi, HFONT font, UINT format, bool centered) {
    const std::wstring text = Text();
    HDC dc = GetDC(Handle);
    RECT r{};
    {
        ScopedSelect select(dc, font);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
    }
    ReleaseDC(Handle, dc);
    int left = origin.x + Scale(Designed.Left, dpi);
    if (centered)
        left += (Scale(Designed.Width, dpi) - r.right) / 2;
    // A little room on the right: rendering may place the last glyph past the measured width.
    MoveWindow(Handle, left, origin.y + Scale(Designed.Top, dpi), r.right + Scale(3, dpi), r.bottom,
               TRUE);
}

void Label::Place(POINT origin, UINT dpi) {
    Control::Place(origin, dpi);
    if (!AutoSize)
        return;
    const LONG style = GetWindowLongW(Handle, GWL_STYLE);
    UINT format = DT_SINGLELINE | DT_EXPANDTABS;
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    PlaceFitted(origin, dpi, CurrentFont(), format, (style & SS_TYPEMASK) == SS_CENTER);
}

LRESULT Edit::Subclassed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    switch (msg) {
    case WM_GETDLGCODE:
        handled = true;
        return WantEnter(hwnd, wParam, lParam);
    case WM_CHAR:
        handled = true;
        return FilterChar(OnKeyPress, wParam) ? DefSubclassProc(hwnd, msg, wParam, lParam) : 0;
    case WM_LBUTTONDOWN:
        pressed_ = true;
        break;
    case WM_LBUTTONUP: {
        const LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
        handled = true;
        RECT client;
        GetClientRect(hwnd, &client);
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (std::exchange(pressed_, false) && PtInRect(&client, at) && OnClick)
            OnClick();
        return result;
    }
    default:
        break;
    }
    return Control::Subclassed(hwnd, msg, wParam, lParam, handled);
}

void Button::SetImage(HIMAGELIST images, int index) {
    int cx = 0;
    int cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    // A list of one picture: the button shows it in every state.
    image_.reset(ImageList_Create(cx, cy, ILC_COLOR32, 1, 0));
    if (UniqueIcon icon{ImageList_GetIcon(images, index, ILD_NORMAL)})
        ImageList_AddIcon(image_.get(), icon.get());
    BUTTON_IMAGELIST list{};
    list.himl = image_.get();
    list.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
    list.margin = {cx / 6, 0, 0, 0};
    SendMessageW(Handle, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
}

std::optional<LRESULT> Button::Reflected(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        Click();
        return 0;
    }
    return Control::Reflected(msg, wParam, lParam);
}

LRESULT GroupBox::Subclassed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    // The frame draws only its lines and caption; the inside shows the backdrop. Only the part
    // about to be painted is filled, or the lines elsewhere would be lost.
    if (msg == WM_PAINT && Backdrop) {
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        if (GetUpdateRgn(hwnd, update, FALSE) > NULLREGION) {
            HDC dc = GetDC(hwnd);
            ExtSelectClipRgn(dc, update, RGN_AND);
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(dc, &r, Backdrop->PageBrush(dc, hwnd));
            ReleaseDC(hwnd, dc);
        }
        DeleteObject(update);
    }
    return Control::Subclassed(hwnd, msg, wParam, lParam, handled);
}

bool RadioButton::Checked() const {
    return SendMessageW(Handle, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void RadioButton::SetChecked(bool checked) {
    if (checked == Checked())
        return;
    SendMessageW(Handle, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    const LONG style = GetWindowLongW(Handle, GWL_STYLE);
    SetWindowLongW(Handle, GWL_STYLE, checked ? style | WS_TABSTOP : style & ~WS_TABSTOP);
    if (!checked)
        return;
    for (RadioButton* other : Group) {
        if (other != this)
            other->SetChecked(false);
    }
    if (OnClick)
        OnClick();
}

std::optional<LRESULT> RadioButton::Reflected(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        SetChecked(true);
        return 0;
    }
    return Control::Reflected(msg, wParam, lParam);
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

std::optional<LRESULT> CheckBox::Reflected(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The box has already changed its state when it reports the click.
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (OnClick)
            OnClick();
        return 0;
    }
    return Control::Reflected(msg, wParam, lParam);
}

void ComboBox::Create(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle) {
    Control::Create(parent, id, text, style, exStyle);
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (GetComboBoxInfo(Handle, &info) && info.hwndItem && info.hwndItem != Handle) {
        edit_ = info.hwndItem;
        Subclass(edit_);
    }
}

void ComboBox::Place(POINT origin, UINT dpi) {
    // A combo box's window height includes its dropped list.
    const auto item = static_cast<int>(SendMessageW(Handle, CB_GETITEMHEIGHT, 0, 0));
    MoveWindow(Handle, origin.x + Scale(Designed.Left, dpi), origin.y + Scale(Designed.Top, dpi),
               Scale(Designed.Width, dpi), Scale(Designed.Height, dpi) + DropDownCount * item + 2,
               TRUE);
}

LRESULT ComboBox::Subclassed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (hwnd == edit_) {
        if (msg == WM_GETDLGCODE && OnKeyPress) {
            handled = true;
            return WantEnter(hwnd, wParam, lParam);
        }
        if (msg == WM_CHAR) {
            handled = true;
            return FilterChar(OnKeyPress, wParam) ? DefSubclassProc(hwnd, msg, wParam, lParam) : 0;
        }
    }
    return Control::Subclassed(hwnd, msg, wParam, lParam, handled);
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

void ComboBoxEx::Place(POINT origin, UINT dpi) {
    const auto item = static_cast<int>(SendMessageW(Handle, CB_GETITEMHEIGHT, 0, 0));
    MoveWindow(Handle, origin.x + Scale(Designed.Left, dpi), origin.y + Scale(Designed.Top, dpi),
               Scale(Designed.Width, dpi), Scale(Designed.Height, dpi) + DropDownCount * item + 2,
               TRUE);
}

void ComboBoxEx::SetImages(HIMAGELIST images) {
    SendMessageW(Handle, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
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

void CheckListBox::Create(HWND parent, int id, const std::wstring& text, DWORD style,
                          DWORD exStyle) {
    Control::Create(parent, id, text, style, exStyle);
    ListView_SetExtendedListViewStyle(Handle, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 0;
    SendMessageW(Handle, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
}

void CheckListBox::MakeBoxes() {
    // The list finds clicks on a box by the size of its state pictures: 1 unticked, 2 ticked.
    const int size = Scale(13, dpi_);
    boxes_.reset(ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 3, 0));
    ImageList_SetImageCount(boxes_.get(), 3);
    ListView_SetImageList(Handle, boxes_.get(), LVSIL_STATE);
}

void CheckListBox::Place(POINT origin, UINT dpi) {
    dpi_ = dpi;
    MakeBoxes();
    Control::Place(origin, dpi);
    RECT client;
    GetClientRect(Handle, &client);
    ListView_SetColumnWidth(Handle, 0, client.right);
    // The list asks for the item height (WM_MEASUREITEM) when its place changes.
    SetWindowPos(Handle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

int CheckListBox::Count() const {
    return ListView_GetItemCount(Handle);
}

std::wstring CheckListBox::Item(int index) const {
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    wchar_t buffer[128] = {};
    ListView_GetItemText(Handle, index, 0, buffer, static_cast<int>(std::size(buffer)));
    return buffer;
}

void CheckListBox::AddItem(const std::wstring& text) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = Count();
    item.pszText = const_cast<wchar_t*>(text.c_str());
    const auto index = SendMessageW(Handle, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    ListView_SetCheckState(Handle, static_cast<int>(index), FALSE);
}

bool CheckListBox::Checked(int index) const {
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    return ListView_GetCheckState(Handle, index) != 0;
}

void CheckListBox::SetChecked(int index, bool checked) {
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    ListView_SetCheckState(Handle, index, checked);
}

std::optional<LRESULT> CheckListBox::Reflected(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight =
            static_cast<UINT>(Scale(ItemHeight, dpi_));
        return TRUE;
    case WM_DRAWITEM:
        Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return Control::Reflected(msg, wParam, lParam);
    }
}

void CheckListBox::Draw(const DRAWITEMSTRUCT& item) const {
    HDC dc = item.hDC;
    const int index = static_cast<int>(item.itemID);
    const bool enabled = IsWindowEnabled(Handle);
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const RECT& row = item.rcItem;
    FillRect(dc, &row, GetSysColorBrush(COLOR_WINDOW));

    // The box where the list takes clicks on it: left of the item's icon place.
    RECT icon{};
    icon.left = LVIR_ICON;
    SendMessageW(Handle, LVM_GETITEMRECT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&icon));
    const int box = Scale(13, dpi_);
    RECT boxRect{};
    boxRect.left = row.left + std::max<LONG>(0, (icon.left - row.left - box) / 2);
    boxRect.top = row.top + (row.bottom - row.top - box) / 2;
    boxRect.right = boxRect.left + box;
    boxRect.bottom = boxRect.top + box;
    const bool checked = Checked(index);
    if (HTHEME theme = OpenThemeData(Handle, L"BUTTON")) {
        const int state = checked ? (enabled ? CBS_CHECKEDNORMAL : CBS_CHECKEDDISABLED)
                                  : (enabled ? CBS_UNCHECKEDNORMAL : CBS_UNCHECKEDDISABLED);
        DrawThemeBackground(theme, dc, BP_CHECKBOX, state, &boxRect, nullptr);
        CloseThemeData(theme);
    } else {
        UINT state = DFCS_BUTTONCHECK;
        if (checked)
            state |= DFCS_CHECKED;
        if (!enabled)
            state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &boxRect, DFC_BUTTON, state);
    }

    const std::wstring text = Item(index);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    RECT textRect = row;
    textRect.left = std::max(icon.right, boxRect.right) + Scale(2, dpi_);
    textRect.right = std::min<LONG>(row.right, textRect.left + extent.cx + Scale(4, dpi_));
    if (selected)
        FillRect(dc, &textRect, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(!enabled   ? COLOR_GRAYTEXT
                                 : selected ? COLOR_HIGHLIGHTTEXT
                                            : COLOR_WINDOWTEXT));
    RECT inner = textRect;
    inner.left += Scale(2, dpi_);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inner,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if ((item.itemState & ODS_FOCUS) && GetFocus() == Handle)
        DrawFocusRect(dc, &textRect);
}

LRESULT CheckListBox::Subclassed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    switch (msg) {
    case WM_GETDLGCODE: {
        handled = true;
        LRESULT code = WantEnter(hwnd, wParam, lParam);
        if (TabAfter)
            code |= DLGC_WANTTAB;
        return code;
    }
    case WM_KEYDOWN:
        if (wParam == VK_TAB && TabAfter) {
            handled = true;
            HWND parent = GetParent(hwnd);
            HWND next = GetNextDlgTabItem(parent, TabAfter->Handle, FALSE);
            // Backwards: the control the Tab key comes from, if it can take the focus.
            if (GetKeyState(VK_SHIFT) < 0)
                next = GetNextDlgTabItem(parent, next, TRUE);
            if (next)
                ::SetFocus(next);
            return 0;
        }
        break;
    case WM_CHAR:
        handled = true;
        return FilterChar(OnKeyPress, wParam) ? DefSubclassProc(hwnd, msg, wParam, lParam) : 0;
    case WM_LBUTTONDBLCLK: {
        handled = true;
        const LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
        if (OnDblClick)
            OnDblClick();
        return result;
    }
    case WM_KILLFOCUS: {
        handled = true;
        const LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
        if (OnExit)
            OnExit();
        return result;
    }
    default:
        break;
    }
    return Control::Subclassed(hwnd, msg, wParam, lParam, handled);
}

void DateTimePicker::Create(HWND parent, int id, const std::wstring& text, DWORD style,
                            DWORD exStyle) {
    Control::Create(parent, id, text, style, exStyle);
    if (!Format.empty())
        SendMessageW(Handle, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(Format.c_str()));
}

TDateTime DateTimePicker::Value() const {
    SYSTEMTIME st{};
    SendMessageW(Handle, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    return FromSystemTime(st);
}

void DateTimePicker::SetValue(TDateTime value) {
    SYSTEMTIME st = ToSystemTime(value);
    SendMessageW(Handle, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

void HotKeyField::Create(HWND parent, int id, const std::wstring& text, DWORD style,
                         DWORD exStyle) {
    Control::Create(parent, id, text, style, exStyle);
    // No modifier, or Shift, Ctrl or Alt alone, is not a combination: take all three instead.
    constexpr WPARAM invalid = HKCOMB_NONE | HKCOMB_S | HKCOMB_C | HKCOMB_A;
    constexpr WORD replacement = HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT;
    SendMessageW(Handle, HKM_SETRULES, invalid, MAKELPARAM(replacement, 0));
}

std::uint16_t HotKeyField::Value() const {
    return ShortcutFromHotKeyControl(
        static_cast<std::uint16_t>(SendMessageW(Handle, HKM_GETHOTKEY, 0, 0)));
}

void HotKeyField::SetValue(std::uint16_t value) {
    SendMessageW(Handle, HKM_SETHOTKEY, HotKeyControlFromShortcut(value), 0);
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

LRESULT HotKeyField::Subclassed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) {
        handled = true;
        const LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
        if (msg == WM_SETFOCUS && OnEnter)
            OnEnter();
        else if (msg == WM_KILLFOCUS && OnExit)
            OnExit(reinterpret_cast<HWND>(wParam));
        return result;
    }
    return Control::Subclassed(hwnd, msg, wParam, lParam, handled);
}

void ThrowListIndexError(int index) {
    throw UserError(L"List index out of bounds (" + std::to_wstring(index) + L")");
}

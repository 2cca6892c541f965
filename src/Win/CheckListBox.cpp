/*
 * A list view in report mode with one column and no header, drawn by the program, that shows a
 * check box beside each item. Make creates the list with zero height, adds the column and then
 * gives it its real size; FitItems, called from Make and from Place, rebuilds the state pictures
 * for the DPI, widens the column to the client area and makes the list ask for its item height
 * again. The parent passes WM_MEASUREITEM and WM_DRAWITEM on to Reflected, which answers the
 * scaled ItemHeight and paints each row with Draw. OnMessage keeps the Tab order given by TabAfter
 * and raises the OnKeyPress, OnDblClick and OnExit events.
 */
#include "CheckListBox.h"

#include "Dpi.h"

#include <vssym32.h>

#include <algorithm>
#include <utility>

void CheckListBox::Make(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle) {
    // The DPI is read before Layout and before any WM_MEASUREITEM, because both of them use
    // `dpi_`.
    dpi_ = WindowDpi(parent);
    // The list asks for its item height (WM_MEASUREITEM) only when its size changes, and not
    // while it is being made: so it is made without height and given its height once hooked.
    const RECT at = Layout(dpi_, text);
    // The bottom is set equal to the top: the window starts out with no height.
    CreateNative(parent, id, text, style, exStyle, {at.left, at.top, at.right, at.top});
    ListView_SetExtendedListViewStyle(Handle(), LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    // A width of zero for now; FitItems widens the column to the client area.
    column.cx = 0;
    SendMessageW(Handle(), LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    // The first size change after the subclass is in place, so the WM_MEASUREITEM it causes
    // reaches Reflected.
    SetWindowPos(Handle(), nullptr, 0, 0, at.right - at.left, at.bottom - at.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    FitItems();
}

void CheckListBox::MakeBoxes() {
    // The list finds clicks on a box by the size of its state pictures: 1 unticked, 2 ticked.
    const int size = Scale(13, dpi_);
    UniqueImageList boxes(ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 3, 0));
    // Three pictures that are never drawn into; Draw paints the box itself, so these only tell the
    // list how large the box is.
    ImageList_SetImageCount(boxes.get(), 3);
    // The list shares its pictures (LVS_SHAREIMAGELISTS): the ones it made itself for its
    // check boxes are ours to destroy, and ours stay ours.
    const HIMAGELIST previous = ListView_SetImageList(Handle(), boxes.get(), LVSIL_STATE);
    // The new pictures are installed before the old ones are freed. The list's own pictures are
    // destroyed here, while the previous `boxes_` is freed by the assignment below.
    if (previous && previous != boxes_.get())
        ImageList_Destroy(previous);
    boxes_ = std::move(boxes);
}

void CheckListBox::Place(POINT origin, UINT dpi) {
    // Stored before the move, because the WM_MEASUREITEM that the move causes reads `dpi_`.
    dpi_ = dpi;
    Control::Place(origin, dpi);
    FitItems();
}

void CheckListBox::FitItems() {
    MakeBoxes();
    RECT client;
    GetClientRect(Handle(), &client);
    // The only column covers the whole client area, so the text of each row can run to the list's
    // right edge.
    ListView_SetColumnWidth(Handle(), 0, client.right);
    // The list asks for the item height (WM_MEASUREITEM) when its place changes.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

int CheckListBox::Count() const {
    return ListView_GetItemCount(Handle());
}

std::wstring CheckListBox::Item(int index) const {
    // Out-of-range indexes, including any index on an empty list, throw instead of reading
    // nothing.
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    // Longer texts come back cut to 127 characters.
    wchar_t buffer[128] = {};
    ListView_GetItemText(Handle(), index, 0, buffer, static_cast<int>(std::size(buffer)));
    return buffer;
}

void CheckListBox::AddItem(const std::wstring& text) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // Appends the item at the end of the list.
    item.iItem = Count();
    item.pszText = const_cast<wchar_t*>(text.c_str());
    const auto index = SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // Every new item starts unticked.
    ListView_SetCheckState(Handle(), static_cast<int>(index), FALSE);
}

bool CheckListBox::Checked(int index) const {
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    return ListView_GetCheckState(Handle(), index) != 0;
}

void CheckListBox::SetChecked(int index, bool checked) {
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    ListView_SetCheckState(Handle(), index, checked);
}

std::optional<LRESULT> CheckListBox::Reflected(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_MEASUREITEM:
        // The height is in pixels: ItemHeight is given at 96 DPI and scaled to the list's DPI.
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
    const bool enabled = IsWindowEnabled(Handle());
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const RECT& row = item.rcItem;
    // Only the part behind the text is highlighted later, so the whole row is first cleared to the
    // window colour.
    FillRect(dc, &row, GetSysColorBrush(COLOR_WINDOW));

    // The box where the list takes clicks on it: left of the item's icon place.
    RECT icon{};
    // LVM_GETITEMRECT reads the part it should measure from `left`; the icon's place is what lies
    // to the right of the box.
    icon.left = LVIR_ICON;
    SendMessageW(Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&icon));
    const int box = Scale(13, dpi_);
    RECT boxRect{};
    // The box is centred in the room left of the icon, never left of the row. For a row starting
    // at 0 with the icon at 17 and a box of 13, the box spans 2 to 15; in a row 17 high it is 2
    // below the top.
    boxRect.left = row.left + std::max<LONG>(0, (icon.left - row.left - box) / 2);
    boxRect.top = row.top + (row.bottom - row.top - box) / 2;
    boxRect.right = boxRect.left + box;
    boxRect.bottom = boxRect.top + box;
    const bool checked = Checked(index);
    // Themed check-box pictures when a theme is open, the classic frame control otherwise, in the
    // same four ticked, unticked, enabled and disabled states.
    if (const UniqueTheme theme{OpenThemeData(Handle(), L"BUTTON")}) {
        const int state = checked ? (enabled ? CBS_CHECKEDNORMAL : CBS_CHECKEDDISABLED)
                                  : (enabled ? CBS_UNCHECKEDNORMAL : CBS_UNCHECKEDDISABLED);
        DrawThemeBackground(theme.get(), dc, BP_CHECKBOX, state, &boxRect, nullptr);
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
    // The highlight is as wide as the text plus a scaled 4, but never past the row's right edge.
    textRect.right = std::min<LONG>(row.right, textRect.left + extent.cx + Scale(4, dpi_));
    if (selected)
        FillRect(dc, &textRect, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(!enabled   ? COLOR_GRAYTEXT
                                 : selected ? COLOR_HIGHLIGHTTEXT
                                            : COLOR_WINDOWTEXT));
    RECT inner = textRect;
    // The text starts 2 inside the highlight, so with the extra 4 there is a margin on each side.
    inner.left += Scale(2, dpi_);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inner,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The focus rectangle is drawn only while the list itself holds the focus, not only when the
    // row is the focused item.
    if ((item.itemState & ODS_FOCUS) && GetFocus() == Handle())
        DrawFocusRect(dc, &textRect);
}

std::optional<LRESULT> CheckListBox::OnMessage(Message& message) {
    switch (message.Msg) {
    case WM_GETDLGCODE: {
        LRESULT code = WantEnter(message);
        // With TabAfter set, the list takes Tab itself instead of leaving it to the dialog keys,
        // which would follow the windows' order.
        if (TabAfter)
            code |= DLGC_WANTTAB;
        return code;
    }
    case WM_KEYDOWN:
        if (message.WParam == VK_TAB && TabAfter) {
            HWND parent = GetParent(message.Hwnd);
            // For example, with the tab order A, B, C and TabAfter set to B, Tab goes to C, and
            // Shift+Tab steps back from C to B.
            HWND next = GetNextDlgTabItem(parent, TabAfter->Handle(), FALSE);
            // Backwards: the control the Tab key comes from, if it can take the focus.
            if (GetKeyState(VK_SHIFT) < 0)
                next = GetNextDlgTabItem(parent, next, TRUE);
            if (next)
                ::SetFocus(next);
            // A handled Tab goes no further, so the list's own processing never sees it.
            return 0;
        }
        break;
    case WM_CHAR:
        return FilterChar(OnKeyPress, message);
    case WM_LBUTTONDBLCLK:
        return message.DefaultThen(OnDblClick);
    case WM_KILLFOCUS:
        return message.DefaultThen(OnExit);
    default:
        break;
    }
    // Everything not handled here gets the base control's handling, such as the cursor.
    return Control::OnMessage(message);
}

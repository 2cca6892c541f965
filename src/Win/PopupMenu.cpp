/*
 * Keeps MenuItem state in step with the native menu, and builds that menu as a tree from the
 * items, numbering commands depth-first from one start. FindCommand and Popup find nothing until
 * Build has run. Each item records the menu and the id it got, and SetChecked and SetEnabled
 * change the native item through them. Item bitmaps are kept in pictures_ for the menu's life.
 */
#include "PopupMenu.h"

#include "UserError.h"

void MenuItem::SetChecked(bool checked) {
    // The flag is stored even before Build, and BuildLevel reads it for the item's first state.
    checked_ = checked;
    if (OwnerMenu)
        CheckMenuItem(OwnerMenu, CommandId, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void MenuItem::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!OwnerMenu)
        return;
    // By position: an item that opens a submenu is not found by its command everywhere.
    const int count = GetMenuItemCount(OwnerMenu);
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID;
        if (GetMenuItemInfoW(OwnerMenu, static_cast<UINT>(position), TRUE, &info) &&
            info.wID == CommandId)
            EnableMenuItem(OwnerMenu, static_cast<UINT>(position),
                           MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    }
}

void PopupMenu::Build(UINT firstCommandId, const PictureSource& pictures) {
    pictures_.clear();
    // Worked example: from 100, with item A (submenu B, C) followed by D, A gets 100, B 101, C 102
    // and D 103, because a submenu is numbered before the next sibling.
    UINT nextCommand = firstCommandId;
    menu_.reset(BuildLevel(Items, nextCommand, pictures));
}

HMENU PopupMenu::BuildLevel(const std::vector<MenuItem*>& items, UINT& nextCommand,
                            const PictureSource& pictures) {
    UniqueMenu menu(CreatePopupMenu());
    if (!menu)
        throw UserError(L"Cannot create the menu");
    UINT position = 0;
    for (MenuItem* item : items) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        item->OwnerMenu = menu.get();
        // Separators use up an id too; FindCommand skips them by their empty caption.
        item->CommandId = nextCommand++;
        if (item->Caption.empty()) {
            info.fMask = MIIM_FTYPE | MIIM_ID;
            info.fType = MFT_SEPARATOR;
            info.wID = item->CommandId;
        } else {
            info.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE;
            info.dwTypeData = const_cast<wchar_t*>(item->Caption.c_str());
            info.wID = item->CommandId;
            info.fState = (item->Default ? MFS_DEFAULT : 0u) |
                          (item->Checked() ? MFS_CHECKED : MFS_UNCHECKED) |
                          (item->Enabled() ? MFS_ENABLED : MFS_DISABLED);
            if (item->ImageIndex >= 0 && pictures) {
                if (UniqueBitmap bitmap = pictures(item->ImageIndex)) {
                    info.fMask |= MIIM_BITMAP;
                    info.hbmpItem = bitmap.get();
                    // The native item holds only the handle, so the bitmap is kept alive here.
                    pictures_.push_back(std::move(bitmap));
                }
            }
            if (!item->Items.empty()) {
                info.fMask |= MIIM_SUBMENU;
                info.hSubMenu = BuildLevel(item->Items, nextCommand, pictures);
            }
        }
        if (!InsertMenuItemW(menu.get(), position++, TRUE, &info)) {
            // The menu does not own the submenu yet when insertion fails, so it is destroyed here.
            // The level's own menu is freed by UniqueMenu as the throw unwinds.
            if (info.hSubMenu)
                DestroyMenu(info.hSubMenu);
            throw UserError(L"Cannot create the menu");
        }
    }
    return menu.release();
}

MenuItem* PopupMenu::FindCommand(UINT commandId) const {
    std::function<MenuItem*(const std::vector<MenuItem*>&)> find =
        [&](const std::vector<MenuItem*>& items) -> MenuItem* {
        for (MenuItem* item : items) {
            if (item->CommandId == commandId && !item->Caption.empty())
                return item;
            if (MenuItem* inner = find(item->Items))
                return inner;
        }
        return nullptr;
    };
    // Without a built menu the items' ids are unset or stale, so nothing matches.
    return menu_ ? find(Items) : nullptr;
}

void PopupMenu::Popup(HWND owner, POINT at) const {
    if (!menu_)
        return;
    // Follows the system's drop alignment, so the menu is right-aligned to the point where the
    // system is set that way.
    const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    // The pick comes back here, not as a WM_COMMAND that any program could send the owner.
    const UINT picked = static_cast<UINT>(TrackPopupMenuEx(
        menu_.get(), align | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, owner, nullptr));
    // TrackPopupMenuEx gives 0 when the menu is dismissed or fails, so no item is clicked then.
    if (MenuItem* item = picked ? FindCommand(picked) : nullptr)
        item->Click();
}

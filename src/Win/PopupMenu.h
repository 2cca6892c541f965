#pragma once
// The tray menu: a fixed tree of items, each with a command id, opened at the pointer.
#include "Handles.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct MenuItem {
    std::wstring Caption; // empty: a separator
    int ImageIndex = -1;
    int Tag = 0;
    bool Default = false;
    std::function<void(MenuItem&)> OnClick;
    std::vector<MenuItem*> Items; // a submenu
    UINT CommandId = 0;

    [[nodiscard]] bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Runs the click handler as choosing the item does.
    void Click() {
        if (OnClick)
            OnClick(*this);
    }

    HMENU OwnerMenu = nullptr;

private:
    bool checked_ = false;
    bool enabled_ = true;
};

class PopupMenu {
public:
    // Top-level items, top to bottom; the items belong to the caller.
    std::vector<MenuItem*> Items;

    // The bitmap of an item's picture index; empty for none.
    using PictureSource = std::function<UniqueBitmap(int index)>;

    // Builds the native menu from the items, numbering commands from firstCommandId, with the
    // items' pictures from `pictures` (none without it).
    void Build(UINT firstCommandId, const PictureSource& pictures);
    [[nodiscard]] HMENU Handle() const { return menu_.get(); }

    // The item whose command the menu sent, or null.
    [[nodiscard]] MenuItem* FindCommand(UINT commandId) const;

    // Opens the menu at a screen point and clicks the item chosen there; no WM_COMMAND reaches
    // the owner, so no other program can pick an item by sending one.
    void Popup(HWND owner, POINT at) const;

private:
    HMENU BuildLevel(const std::vector<MenuItem*>& items, UINT& nextCommand,
                     const PictureSource& pictures);
    UniqueMenu menu_;
    std::vector<UniqueBitmap> pictures_;
};

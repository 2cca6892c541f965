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
    // Runs the click handler as choosing the item does.
    void Click() {
        if (OnClick)
            OnClick(*this);
    }

    HMENU OwnerMenu = nullptr;

private:
    bool checked_ = false;
};

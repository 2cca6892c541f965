#include "TabControl.h"

#include <commctrl.h>

int TabControl::ActivePage() const {
    return TabCtrl_GetCurSel(Handle);
}

void TabControl::SetActivePage(int page) {
    TabCtrl_SetCurSel(Handle, page);
    for (int i = 0; i < static_cast<int>(Pages.size()); ++i) {
        for (Control* c : Pages[static_cast<std::size_t>(i)]) {
            if (c->Handle)
                ShowWindow(c->Handle, i == page ? SW_SHOWNA : SW_HIDE);
        }
    }
}

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp turn the pages, as in every property sheet.
#include "MainForm.h"

bool TformOption::OnDialogKey(const MSG& msg) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (msg.message == WM_KEYDOWN && ctrl &&
        (msg.wParam == VK_TAB || msg.wParam == VK_NEXT || msg.wParam == VK_PRIOR)) {
        const bool back =
            msg.wParam == VK_PRIOR || (msg.wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0);
        const auto count = static_cast<int>(PageControl1.Pages.size());
        const int page = (PageControl1.ActivePage() + (back ? count - 1 : 1)) % count;
        const bool onTabs = PageControl1.Focused();
        PageControl1.SetActivePage(page);
        // The focus stays on the tabs, or goes to the new page's first control.
        if (!onTabs) {
            if (HWND first = GetNextDlgTabItem(Handle(), PageControl1.Handle(), FALSE))
                ::SetFocus(first);
        }
        return true;
    }
    return Form::OnDialogKey(msg);
}

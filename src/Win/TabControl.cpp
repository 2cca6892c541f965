/*
 * Keeps a tab control's pages as lists of sibling controls. Adding a tab appends an empty list for
 * the caller to fill. A change of selection, whether by the user or by SetActivePage, shows the
 * chosen page's controls and hides the rest. For painting behind those controls, it keeps a bitmap
 * of the control's face and a pattern brush made from it. Snapshot marks the bitmap stale, and
 * PageBrush or PaintFace redraws it the next time either needs it.
 */
#include "TabControl.h"

#include <algorithm>

void TabControl::AddPage(const std::wstring& caption) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(caption.c_str());
    // The new tab goes at the end, so its index equals the number of pages before it, and Pages
    // stays in step with the tabs.
    const auto index = static_cast<int>(Pages.size());
    SendMessageW(Handle(), TCM_INSERTITEMW, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&item));
    Pages.emplace_back();
}

int TabControl::ActivePage() const {
    return TabCtrl_GetCurSel(Handle());
}

void TabControl::SetActivePage(int page) {
    // Setting the selection by message sends no TCN_SELCHANGE, so the pages are switched here.
    TabCtrl_SetCurSel(Handle(), page);
    ShowPage(page);
}

void TabControl::ShowPage(int page) {
    // Hide the old page first, so no two pages' controls ever show together.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < static_cast<int>(Pages.size()); ++i) {
            const bool shown = i == page;
            // Pass 0 handles only the hidden pages and pass 1 only the shown one. Example: with
            // page 1 of 3 chosen, pass 0 hides pages 0 and 2, then pass 1 shows page 1. A page of
            // -1 (no selection) hides every page.
            if (shown != (pass == 1))
                continue;
            for (Control* c : Pages[static_cast<std::size_t>(i)])
                c->SetPageShown(shown);
        }
    }
}

POINT TabControl::PageOrigin() const {
    RECT r;
    GetClientRect(Handle(), &r);
    TabCtrl_AdjustRect(Handle(), FALSE, &r);
    POINT origin{r.left, r.top};
    // The page area is in the control's client coordinates; mapping it to the parent gives the
    // place where the sibling page controls are positioned.
    MapWindowPoints(Handle(), GetParent(Handle()), &origin, 1);
    return origin;
}

std::optional<LRESULT> TabControl::Reflected(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == TCN_SELCHANGE) {
        ShowPage(ActivePage());
        if (OnChange)
            OnChange();
        return 0;
    }
    return Control::Reflected(msg, wParam, lParam);
}

POINT TabControl::Position() const {
    POINT at{0, 0};
    MapWindowPoints(Handle(), GetParent(Handle()), &at, 1);
    return at;
}

void TabControl::Snapshot() {
    faceStale_ = true;
}

void TabControl::TakeSnapshot() const {
    faceStale_ = false;
    RECT r;
    GetClientRect(Handle(), &r);
    {
        const WindowDc screen(Handle());
        const UniqueDc memory(CreateCompatibleDC(screen.get()));
        // At least 1 by 1 pixel, so the bitmap is never asked for with a zero size.
        face_.reset(CreateCompatibleBitmap(screen.get(), std::max<LONG>(r.right, 1),
                                           std::max<LONG>(r.bottom, 1)));
        ScopedSelect bitmap(memory.get(), face_.get());
        // Without a theme the control leaves its inside to the background.
        FillRect(memory.get(), &r, GetSysColorBrush(COLOR_BTNFACE));
        // The control draws its client area into the memory context, which holds the face bitmap.
        SendMessageW(Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.get()), PRF_CLIENT);
    }
    faceBrush_.reset(CreatePatternBrush(face_.get()));
}

HBRUSH TabControl::PageBrush(HDC dc, HWND control) const {
    if (faceStale_)
        TakeSnapshot();
    // If no brush could be made, the plain button-face colour is returned instead.
    if (!faceBrush_)
        return GetSysColorBrush(COLOR_BTNFACE);
    POINT at{0, 0};
    MapWindowPoints(control, Handle(), &at, 1);
    // Example: a control at 20,30 inside the tab sets the origin to -20,-30, so its pixel 0,0
    // takes the face's pixel at 20,30 and the pattern lines up with the face behind it.
    SetBrushOrgEx(dc, -at.x, -at.y, nullptr);
    return faceBrush_.get();
}

void TabControl::PaintFace(HDC parentDc) const {
    if (faceStale_)
        TakeSnapshot();
    if (!face_)
        return;
    RECT r;
    GetClientRect(Handle(), &r);
    const POINT at = Position();
    const UniqueDc memory(CreateCompatibleDC(parentDc));
    ScopedSelect bitmap(memory.get(), face_.get());
    // Copies the whole face to where the control lies in the parent.
    BitBlt(parentDc, at.x, at.y, r.right, r.bottom, memory.get(), 0, 0, SRCCOPY);
}

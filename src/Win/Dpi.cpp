/*
 * Scales 96-DPI sizes for the DPI a window is laid out for and places windows in a work area. A
 * top-level window can fix its layout DPI in a window property, which WindowDpi reads for any
 * window under it before asking the system. FittingDpi, WindowSizeForClient, CentredIn and
 * MovedInside size and place a window from those values.
 */
#include "Dpi.h"

#include <algorithm>

namespace {

// Where a top-level window keeps the DPI its layout was made for.
constexpr wchar_t LayoutDpiProperty[] = L"LayoutDpi";

} // namespace

UINT WindowDpi(HWND hwnd) {
    if (!hwnd)
        return DesignDpi;
    if (HWND top = GetAncestor(hwnd, GA_ROOT)) {
        // The DPI is stored as the property's pointer value, so 0 reads as no choice; hence
        // SetLayoutDpi removes the property for 0 instead of storing it.
        if (const auto chosen = reinterpret_cast<UINT_PTR>(GetPropW(top, LayoutDpiProperty)))
            return static_cast<UINT>(chosen);
    }
    // GetDpiForWindow returns 0 for an invalid window, which falls back to 96.
    const UINT dpi = GetDpiForWindow(hwnd);
    return dpi ? dpi : DesignDpi;
}

void SetLayoutDpi(HWND top, UINT dpi) {
    if (dpi == 0) {
        RemovePropW(top, LayoutDpiProperty);
        return;
    }
    SetPropW(top, LayoutDpiProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(dpi)));
}

UINT TextScaledDpi(UINT dpi, int textScale) {
    // MulDiv rounds: 144 DPI with text at 125 percent gives 180.
    return static_cast<UINT>(MulDiv(static_cast<int>(dpi), textScale, 100));
}

UINT FittingDpi(SIZE client, SIZE frame, SIZE work, UINT wanted) {
    const UINT lowest = std::min(wanted, DesignDpi);
    // Counts down from `wanted` and returns `lowest` untested: client 800x600, frame 16x39 and
    // work 1000x700 with 144 wanted give 105, the first at which 656+39 fits in 700.
    for (UINT dpi = wanted; dpi > lowest; --dpi) {
        if (Scale(client.cx, dpi) + frame.cx <= work.cx &&
            Scale(client.cy, dpi) + frame.cy <= work.cy)
            return dpi;
    }
    return lowest;
}

SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi) {
    RECT r{0, 0, clientWidth, clientHeight};
    AdjustWindowRectExForDpi(&r, style, FALSE, exStyle, dpi);
    return {r.right - r.left, r.bottom - r.top};
}

POINT CentredIn(const RECT& work, SIZE size) {
    const LONG left = work.left + (work.right - work.left - size.cx) / 2;
    const LONG top = work.top + (work.bottom - work.top - size.cy) / 2;
    // A window larger than the work area gets a negative offset, which the max pulls back to the
    // top left edge.
    return {std::max(left, work.left), std::max(top, work.top)};
}

POINT MovedInside(const RECT& work, POINT at, SIZE size) {
    // The min pulls the window back from the right and bottom edges first, so the max that follows
    // wins when the window cannot fit.
    const LONG left = std::min(at.x, work.right - size.cx);
    const LONG top = std::min(at.y, work.bottom - size.cy);
    return {std::max(left, work.left), std::max(top, work.top)};
}

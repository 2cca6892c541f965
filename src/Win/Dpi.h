#pragma once
// Sizes are written for 96 DPI and scaled for the DPI of the monitor that shows the window.
#include <windows.h>

inline constexpr UINT DesignDpi = 96;

// A length in pixels at 96 DPI, at `dpi`.
[[nodiscard]] inline int Scale(int designPixels, UINT dpi) {
    return MulDiv(designPixels, static_cast<int>(dpi), static_cast<int>(DesignDpi));
}

// The DPI the window is shown at; 96 when the system does not say.
[[nodiscard]] UINT WindowDpi(HWND hwnd);

// The outer size of a window with this style whose client area is `clientWidth` x
// `clientHeight` at `dpi`.
[[nodiscard]] SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style,
                                       DWORD exStyle, UINT dpi);

// The top left of a window of `size` centred in the work area `work`; one larger than the work
// area starts at its top left edge, so its title bar and first controls stay on the screen.
[[nodiscard]] POINT CentredIn(const RECT& work, SIZE size);

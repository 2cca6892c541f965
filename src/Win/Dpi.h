#pragma once
// Sizes are written for 96 DPI and scaled for the DPI of the monitor that shows the window.
#include <windows.h>

inline constexpr UINT DesignDpi = 96;

// A length in pixels at 96 DPI, at `dpi`.
[[nodiscard]] inline int Scale(int designPixels, UINT dpi) {
    return MulDiv(designPixels, static_cast<int>(dpi), static_cast<int>(DesignDpi));
}

// The DPI the window's layout is scaled for: the one its top-level window chose with
// SetLayoutDpi, else the DPI it is shown at; 96 when the system does not say.
[[nodiscard]] UINT WindowDpi(HWND hwnd);
// The top-level window `top` and the controls in it are laid out for `dpi`; 0 forgets it, as a
// window must before it goes.
void SetLayoutDpi(HWND top, UINT dpi);

// The DPI sizes come out at when text is `textScale` percent of its size on a monitor of `dpi`:
// larger text scales fonts and layout together, as a higher DPI does.
[[nodiscard]] UINT TextScaledDpi(UINT dpi, int textScale);

// The largest DPI, `wanted` at most, at which a window whose client area is `client` pixels at
// 96 DPI, in a frame `frame` pixels larger, fits in `work`; never below 96 unless `wanted` is.
[[nodiscard]] UINT FittingDpi(SIZE client, SIZE frame, SIZE work, UINT wanted);

// The outer size of a window with this style whose client area is `clientWidth` x
// `clientHeight` at `dpi`.
[[nodiscard]] SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style,
                                       DWORD exStyle, UINT dpi);

// The top left of a window of `size` centred in the work area `work`; one larger than the work
// area starts at its top left edge, so its title bar and first controls stay on the screen.
[[nodiscard]] POINT CentredIn(const RECT& work, SIZE size);

// The top left of a window of `size` at `at`, moved as little as puts it inside `work`; one
// larger than the work area goes to its top left edge.
[[nodiscard]] POINT MovedInside(const RECT& work, POINT at, SIZE size);

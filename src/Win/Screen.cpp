/*
 * Answers the screen questions from the system unless another IScreen was set with SetScreen.
 * CurrentScreen returns that screen while one is set, and the built-in SystemScreen otherwise.
 * SystemScreen reads the stored text factor from the registry, and TextScaleFrom turns that
 * reading into a scale.
 */
#include "Screen.h"

namespace {

constexpr int NormalTextScale = 100;
constexpr int LargestTextScale = 225;

const SystemScreen systemScreen{};
const IScreen* screen_ = nullptr;

} // namespace

UINT SystemScreen::MonitorDpi(HWND window) const {
    // Without a window, or when GetDpiForWindow returns 0, the default 96 DPI is used.
    const UINT dpi = window ? GetDpiForWindow(window) : 0;
    return dpi ? dpi : USER_DEFAULT_SCREEN_DPI;
}

RECT SystemScreen::WorkArea(const RECT& area) const {
    // An empty rectangle has no monitor of its own, so the point 0,0 picks the primary monitor.
    const HMONITOR monitor = IsRectEmpty(&area) ? MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY)
                                                : MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // If the monitor's information cannot be read, the primary screen's full size is returned
    // instead of a work area.
    if (!GetMonitorInfoW(monitor, &info))
        return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return info.rcWork;
}

int SystemScreen::TextScale() const {
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Accessibility", L"TextScaleFactor",
                     RRF_RT_REG_DWORD, nullptr, &value, &size);
    return TextScaleFrom(status == ERROR_SUCCESS ? std::optional<DWORD>(value) : std::nullopt);
}

const IScreen& CurrentScreen() {
    return screen_ ? *screen_ : systemScreen;
}

void SetScreen(const IScreen* screen) {
    screen_ = screen;
}

int TextScaleFrom(std::optional<DWORD> stored) {
    // Example: a stored 250 or 90 gives 100, a missing value gives 100, and 150 stays 150.
    if (!stored || *stored < NormalTextScale || *stored > LargestTextScale)
        return NormalTextScale;
    return static_cast<int>(*stored);
}

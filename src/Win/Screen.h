#pragma once
// What a window's size depends on outside it: the DPI of the monitor that shows it, the work
// area there and the user's "Make text bigger" setting.
#include <windows.h>

#include <optional>

class IScreen {
public:
    virtual ~IScreen() = default;
    // The DPI of the monitor that shows `window`.
    [[nodiscard]] virtual UINT MonitorDpi(HWND window) const = 0;
    // The work area of the monitor that holds most of `area` (screen pixels); the primary
    // monitor's for an empty area.
    [[nodiscard]] virtual RECT WorkArea(const RECT& area) const = 0;
    // The size of text in percent of the normal size, 100 to 225.
    [[nodiscard]] virtual int TextScale() const = 0;
};

// The system's answers: the text scale as the user set it under the accessibility settings.
class SystemScreen : public IScreen {
public:
    [[nodiscard]] UINT MonitorDpi(HWND window) const override;
    [[nodiscard]] RECT WorkArea(const RECT& area) const override;
    [[nodiscard]] int TextScale() const override;
};

// The screen the forms are laid out for.
[[nodiscard]] const IScreen& CurrentScreen();
// Null: the system's. The screen must outlive the windows laid out for it.
void SetScreen(const IScreen* screen);

// The text scale a stored TextScaleFactor stands for: missing or outside 100 to 225, the normal
// size.
[[nodiscard]] int TextScaleFrom(std::optional<DWORD> stored);

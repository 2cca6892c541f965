#pragma once
// The screen window tests lay windows out for: the system's monitors unless the test gives a
// DPI or a work area, and a text size of the test's own, never the user's setting.
#include "Screen.h"

#include <optional>

class TestScreen : public SystemScreen {
public:
    std::optional<UINT> dpi;
    std::optional<RECT> work;
    int textScale = 100;

    [[nodiscard]] UINT MonitorDpi(HWND window) const override {
        return dpi ? *dpi : SystemScreen::MonitorDpi(window);
    }
    [[nodiscard]] RECT WorkArea(const RECT& area) const override {
        return work ? *work : SystemScreen::WorkArea(area);
    }
    [[nodiscard]] int TextScale() const override { return textScale; }

    void Reset() {
        dpi.reset();
        work.reset();
        textScale = 100;
    }

    // The one every window test runs with.
    static TestScreen& Instance() {
        static TestScreen screen;
        return screen;
    }
};

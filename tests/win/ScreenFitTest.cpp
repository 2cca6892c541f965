// The windows follow the monitor's DPI and the user's text size, and stay inside the work area
// even where that calls for a smaller layout than both ask for.
#include "FormFixture.h"
#include "TestScreen.h"

#include "Dpi.h"
#include "WarningForm.h"

#include <cstdint>

namespace {

TEST(ScreenFit, TheLayoutDpiIsTheLargestThatFits) {
    // The options window's client area and a frame as Wine draws it at 192 DPI.
    const SIZE client{362, 420};
    const SIZE frame{12, 46};
    const struct {
        SIZE work;
        UINT wanted;
        UINT fitted;
    } rows[] = {
        {{1280, 800}, 96, 96},
        {{1280, 800}, 144, 144},
        // 420 at 172 DPI is 752, 46 more is 798; at 173 it would be 803.
        {{1280, 800}, 192, 172},
        // 362 at 182 DPI is 686, 12 more is 698.
        {{700, 2000}, 192, 182},
        // Too small at any size: the design size, not less.
        {{300, 300}, 192, 96},
        // A monitor below 96 DPI keeps its own.
        {{300, 300}, 72, 72},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FittingDpi(client, frame, row.work, row.wanted), row.fitted)
            << row.work.cx << " x " << row.work.cy << " at " << row.wanted;
}

TEST(ScreenFit, StoredTextScaleOutsideTheSettingsRangeIsTheNormalSize) {
    const struct {
        std::optional<DWORD> stored;
        int scale;
    } rows[] = {{std::nullopt, 100}, {100, 100}, {150, 150}, {225, 225},
                {99, 100},           {226, 100}, {0, 100},   {0xFFFFFFFF, 100}};
    for (const auto& row : rows)
        EXPECT_EQ(TextScaleFrom(row.stored), row.scale) << row.stored.value_or(12345);
    EXPECT_EQ(TextScaledDpi(96, 150), 144u);
    EXPECT_EQ(TextScaledDpi(144, 225), 324u);
}

TEST(ScreenFit, AWindowIsMovedTheLeastThatPutsItInsideTheWorkArea) {
    const RECT work{100, 40, 1380, 840};
    const struct {
        POINT at;
        SIZE size;
        POINT moved;
    } rows[] = {
        {{200, 100}, {400, 400}, {200, 100}}, // inside: stays
        {{1200, 700}, {400, 400}, {980, 440}},
        {{-50, 0}, {400, 400}, {100, 40}},
        {{500, 500}, {1400, 900}, {100, 40}}, // larger: from the top left edge
    };
    for (const auto& row : rows) {
        const POINT moved = MovedInside(work, row.at, row.size);
        EXPECT_EQ(moved.x, row.moved.x) << row.at.x << "," << row.at.y;
        EXPECT_EQ(moved.y, row.moved.y) << row.at.x << "," << row.at.y;
    }
}

class ScreenFitWindow : public FormFixture {
protected:
    TestScreen& screen = TestScreen::Instance();
    void TearDown() override {
        FormFixture::TearDown();
        screen.Reset();
    }

    static RECT WindowRect(HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        return r;
    }
    static RECT Place(const Control& c) {
        RECT r = WindowRect(c.Handle());
        MapWindowPoints(HWND_DESKTOP, GetParent(c.Handle()), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static int FontHeight(HWND hwnd) {
        LOGFONTW lf{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof(lf), &lf);
        return -lf.lfHeight;
    }
    // The window lies inside the work area, with the bottom buttons inside its client area.
    static void ExpectFits(const TformOption& f, const RECT& work) {
        const RECT window = WindowRect(f.Handle());
        EXPECT_GE(window.left, work.left);
        EXPECT_GE(window.top, work.top);
        EXPECT_LE(window.right, work.right);
        EXPECT_LE(window.bottom, work.bottom);
        RECT client;
        GetClientRect(f.Handle(), &client);
        const RECT close = Place(f.btnCancel1);
        EXPECT_LE(close.right, client.right);
        EXPECT_LE(close.bottom, client.bottom);
    }
};

// 192 DPI on a 1280 x 800 display: the window at twice its size would be taller than the
// screen, so it is laid out at the largest DPI that fits, fonts and pictures with it.
TEST_F(ScreenFitWindow, AWindowTooLargeForTheWorkAreaIsLaidOutAtTheLargestSizeThatFits) {
    screen.dpi = 192;
    screen.work = RECT{0, 0, 1280, 800};
    auto& f = Create();
    const UINT dpi = WindowDpi(f.Handle());
    EXPECT_LT(dpi, 192u);
    ExpectFits(f, *screen.work);
    const SIZE frame = WindowSizeForClient(0, 0, GetWindowLongW(f.Handle(), GWL_STYLE),
                                           GetWindowLongW(f.Handle(), GWL_EXSTYLE), 192);
    EXPECT_GT(Scale(420 + 64, dpi + 1) + frame.cy, 800) << "the largest that fits";
    EXPECT_EQ(Place(f.btnCancel1).left, Scale(274, dpi));
    EXPECT_EQ(FontHeight(f.lblMinutes.Handle()), Scale(13, dpi));
    int size = 0;
    ImageList_GetIconSize(f.ImageList1.get(), &size, &size);
    EXPECT_EQ(size, Scale(24, dpi)) << "pictures drawn for the layout";
}

// "Make text bigger" scales fonts and layout as a higher DPI does, and is followed when the
// setting changes, as are changes of the work area and of the monitor.
TEST_F(ScreenFitWindow, FollowsTheTextSizeTheWorkAreaAndTheMonitor) {
    screen.dpi = 96;
    screen.work = RECT{0, 0, 1280, 800};
    screen.textScale = 100;
    auto& f = Create();

    screen.textScale = 150;
    SendMessageW(f.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"WindowMetrics"));
    EXPECT_EQ(WindowDpi(f.Handle()), 144u);
    EXPECT_EQ(Place(f.btnCancel1).left, Scale(274, 144));
    EXPECT_EQ(FontHeight(f.lblMinutes.Handle()), Scale(13, 144));
    ExpectFits(f, *screen.work);

    // The taskbar grows: the window shrinks to fit what is left, where it was.
    screen.work = RECT{0, 0, 1280, 600};
    SendMessageW(f.Handle(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    EXPECT_LT(WindowDpi(f.Handle()), 144u);
    ExpectFits(f, *screen.work);
    const UINT smaller = WindowDpi(f.Handle());

    // A smaller display mode, still tall enough for the design size.
    screen.work = RECT{0, 0, 1024, 540};
    SendMessageW(f.Handle(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 540));
    EXPECT_LT(WindowDpi(f.Handle()), smaller);
    ExpectFits(f, *screen.work);

    // Onto a monitor of 192 DPI, mostly beyond its bottom right corner.
    screen.work = RECT{1280, 0, 2560, 800};
    RECT suggested{2400, 700, 2400 + 1000, 700 + 1200};
    SendMessageW(f.Handle(), WM_DPICHANGED, MAKEWPARAM(192, 192),
                 reinterpret_cast<LPARAM>(&suggested));
    EXPECT_LT(WindowDpi(f.Handle()), 192u);
    EXPECT_GT(WindowDpi(f.Handle()), 144u);
    ExpectFits(f, *screen.work);

    // Back to the normal size on the first monitor.
    screen.dpi = 96;
    screen.textScale = 100;
    screen.work = RECT{0, 0, 1280, 800};
    suggested = {100, 100, 600, 600};
    SendMessageW(f.Handle(), WM_DPICHANGED, MAKEWPARAM(96, 96),
                 reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(WindowDpi(f.Handle()), 96u);
    EXPECT_EQ(FontHeight(f.lblMinutes.Handle()), 13);
    RECT client;
    GetClientRect(f.Handle(), &client);
    EXPECT_EQ(client.right, 362);
    EXPECT_EQ(client.bottom, 420 + 64);
}

// The countdown dialog is laid out for the larger text too.
TEST_F(ScreenFitWindow, TheCountdownDialogFollowsTheTextSize) {
    screen.dpi = 96;
    screen.textScale = 150;
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    {
        TformWarning dialog;
        dialog.TimeLeft = [] { return std::int64_t{59000}; };
        dialog.Create(owner);
        RECT client;
        GetClientRect(dialog.Handle(), &client);
        EXPECT_EQ(WindowDpi(dialog.Handle()), 144u);
        EXPECT_EQ(client.right, Scale(301, 144));
        // Taller only where its message needs more lines at that size.
        EXPECT_GE(client.bottom, Scale(164, 144));
    }
    DestroyWindow(owner);
}

// Once its message has grown for the note on programs asked to close, a later layout keeps the
// grown size: a change of settings, of the display or of the monitor's DPI never clips the
// buttons.
TEST_F(ScreenFitWindow, TheCountdownKeepsItsButtonsWholeThroughEveryLayout) {
    screen.dpi = 96;
    screen.work = RECT{0, 0, 1280, 800};
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    const struct {
        const char* name;
        UINT dpi;
        UINT msg;
    } rows[] = {
        {"settings changed", 96, WM_SETTINGCHANGE},
        {"display changed", 96, WM_DISPLAYCHANGE},
        {"moved to 192 DPI", 192, WM_DPICHANGED},
        {"settings changed at 192 DPI", 192, WM_SETTINGCHANGE},
        {"back to 96 DPI", 96, WM_DPICHANGED},
    };
    {
        TformWarning dialog;
        dialog.TimeLeft = [] { return std::int64_t{59000}; };
        dialog.Create(owner);
        dialog.FActionName = L"Restart";
        dialog.FAsksPrograms = true;
        dialog.FormShow();
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            screen.dpi = row.dpi;
            RECT window = WindowRect(dialog.Handle());
            const LPARAM lParam = row.msg == WM_DPICHANGED ? reinterpret_cast<LPARAM>(&window) : 0;
            SendMessageW(dialog.Handle(), row.msg,
                         row.msg == WM_DPICHANGED ? MAKEWPARAM(row.dpi, row.dpi) : 0, lParam);
            EXPECT_EQ(WindowDpi(dialog.Handle()), row.dpi);
            RECT client;
            GetClientRect(dialog.Handle(), &client);
            EXPECT_GT(client.bottom, Scale(164, row.dpi)) << "grown for the extra line";
            const RECT count = Place(dialog.lblTimeOut);
            for (const Button* button : {&dialog.btnPostpone, &dialog.btnDoIt, &dialog.btnAbort}) {
                const RECT r = Place(*button);
                EXPECT_EQ(r.bottom - r.top, Scale(25, row.dpi));
                EXPECT_GE(r.top, count.bottom);
                EXPECT_GE(r.left, 0);
                EXPECT_LE(r.right, client.right);
                EXPECT_LE(r.bottom, client.bottom) << "the button shows whole";
            }
        }
    }
    DestroyWindow(owner);
}

} // namespace

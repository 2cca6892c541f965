// The window base and the control pieces: creation that fails reaches the caller, handles that
// go with their windows, controls that unhook themselves, and failures inside messages.
#include "Application.h"
#include "Controls.h"
#include "UserError.h"
#include "Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class CountingErrorBox : public IErrorBox {
public:
    std::vector<std::wstring> texts;
    // Runs while the box is up, as the box's own message loop would deliver messages.
    std::function<void()> whileShown;
    void Show(HWND, const std::wstring& text, const std::wstring&) override {
        texts.push_back(text);
        if (whileShown)
            whileShown();
    }
};

// A window of our own class whose handler for one message does what the test says.
class ProbeWindow : public Window {
public:
    UINT failOn = 0;
    // Replaces the throw: the handler's result for `failOn`.
    std::optional<LRESULT> resultOn;

    void Create(HWND parent = nullptr) {
        CreateHandle(L"ZelvoraProbeWindow", L"probe", parent ? WS_CHILD : WS_POPUP, 0, 0, 0, 50, 50,
                     parent);
    }
    using Window::DestroyHandle;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == failOn && failOn != 0) {
            if (resultOn)
                return *resultOn;
            throw UserError(L"Probe failed");
        }
        return DefaultHandler(msg, wParam, lParam);
    }
};

HWND FindProbe() {
    return FindWindowW(L"ZelvoraProbeWindow", nullptr);
}

class WindowBase : public testing::Test {
protected:
    void SetUp() override { Application::Instance().SetErrorBox(errors); }
    void TearDown() override {
        Application::Instance().SetErrorBox(std::make_shared<MessageBoxErrorBox>());
    }
    std::shared_ptr<CountingErrorBox> errors = std::make_shared<CountingErrorBox>();
};

struct CreationCase {
    const char* name;
    UINT failOn;
    std::optional<LRESULT> result; // none: the handler throws
    const wchar_t* error;          // what the caller catches
};

class FailedCreation : public WindowBase, public testing::WithParamInterface<CreationCase> {};

TEST_P(FailedCreation, ReachesTheCallerAndLeavesNoWindow) {
    const CreationCase& c = GetParam();
    ProbeWindow probe;
    probe.failOn = c.failOn;
    probe.resultOn = c.result;
    std::wstring caught;
    try {
        probe.Create();
    } catch (const UserError& e) {
        caught = e.Message();
    }
    EXPECT_EQ(caught, c.error);
    EXPECT_EQ(probe.Handle(), nullptr) << "no dead handle is left behind";
    EXPECT_EQ(FindProbe(), nullptr);
    EXPECT_TRUE(errors->texts.empty()) << "the caller reports it, not the window procedure";
}

INSTANTIATE_TEST_SUITE_P(
    WindowBase, FailedCreation,
    testing::Values(CreationCase{"ThrowInNcCreate", WM_NCCREATE, std::nullopt, L"Probe failed"},
                    CreationCase{"ThrowInCreate", WM_CREATE, std::nullopt, L"Probe failed"},
                    CreationCase{"NcCreateRefuses", WM_NCCREATE, FALSE,
                                 L"Cannot create the window"},
                    CreationCase{"CreateRefuses", WM_CREATE, -1, L"Cannot create the window"}),
    [](const testing::TestParamInfo<CreationCase>& info) { return info.param.name; });

TEST_F(WindowBase, CreatesAgainAfterAFailedCreation) {
    ProbeWindow probe;
    probe.failOn = WM_NCCREATE;
    EXPECT_THROW(probe.Create(), UserError);
    probe.failOn = 0;
    probe.Create();
    EXPECT_TRUE(IsWindow(probe.Handle()));
}

// A button whose clicks are counted through the reflection from its parent.
struct Clicks {
    int count = 0;
};

TEST_F(WindowBase, LifetimeCases) {
    const struct {
        const char* name;
        // Builds, then ends the window or the object in the order the case names; true when the
        // objects no longer refer to windows that are gone and no window refers to an object.
        std::function<void(HWND parent)> run;
    } cases[] = {
        {"a window destroyed by its parent drops its handle",
         [](HWND parent) {
             ProbeWindow child;
             child.Create(parent);
             ASSERT_TRUE(IsWindow(child.Handle()));
             const HWND was = child.Handle();
             DestroyWindow(parent);
             EXPECT_FALSE(IsWindow(was));
             EXPECT_EQ(child.Handle(), nullptr);
         }},
        {"a window destroyed directly drops its handle",
         [](HWND) {
             ProbeWindow probe;
             probe.Create();
             DestroyWindow(probe.Handle());
             EXPECT_EQ(probe.Handle(), nullptr);
             probe.DestroyHandle();
         }},
        {"a control deleted before its window unhooks itself",
         [](HWND parent) {
             Clicks clicks;
             auto button = std::make_unique<Button>();
             button->FontColor = clBlue;
             button->OnClick = [&clicks] { ++clicks.count; };
             button->Create(parent, 7, L"OK", WS_VISIBLE);
             const HWND hwnd = button->Handle;
             const WPARAM click = MAKEWPARAM(7, BN_CLICKED);
             ASSERT_TRUE(ReflectToControl(parent, WM_COMMAND, click, LPARAM(hwnd)));
             ASSERT_EQ(clicks.count, 1);
             button.reset();
             ASSERT_TRUE(IsWindow(hwnd)) << "the window outlives the object";
             EXPECT_FALSE(ReflectToControl(parent, WM_COMMAND, click, LPARAM(hwnd)));
             HDC dc = GetDC(hwnd);
             EXPECT_FALSE(ReflectToControl(parent, WM_CTLCOLORBTN, WPARAM(dc), LPARAM(hwnd)));
             ReleaseDC(hwnd, dc);
             EXPECT_EQ(clicks.count, 1);
             // Messages to the window reach its own procedure only.
             SendMessageW(hwnd, WM_SETTEXT, 0, LPARAM(L"Still here"));
             SendMessageW(hwnd, BM_CLICK, 0, 0);
             DestroyWindow(hwnd);
         }},
        {"a control whose window went first drops its handle",
         [](HWND parent) {
             Button button;
             button.Create(parent, 8, L"OK", WS_VISIBLE);
             DestroyWindow(parent);
             EXPECT_EQ(button.Handle, nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND parent = CreateWindowExW(0, L"STATIC", L"parent", WS_POPUP, 0, 0, 100, 100, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
        c.run(parent);
        if (IsWindow(parent))
            DestroyWindow(parent);
    }
    EXPECT_TRUE(errors->texts.empty());
}

TEST_F(WindowBase, FailuresInsideMessagesShowOneBoxAtATime) {
    ProbeWindow probe;
    probe.Create();
    probe.failOn = WM_TIMER;
    // The box's own loop delivers the next tick, which fails again.
    int nested = 0;
    errors->whileShown = [&] {
        if (++nested < 5)
            SendMessageW(probe.Handle(), WM_TIMER, 1, 0);
    };
    SendMessageW(probe.Handle(), WM_TIMER, 1, 0);
    EXPECT_EQ(errors->texts, std::vector<std::wstring>{L"Probe failed."});
    EXPECT_EQ(nested, 1);

    errors->whileShown = nullptr;
    SendMessageW(probe.Handle(), WM_TIMER, 1, 0);
    EXPECT_EQ(errors->texts.size(), 2u) << "the next failure after the box has gone shows";
}

TEST_F(WindowBase, AFailedPaintStillValidates) {
    ProbeWindow probe;
    probe.Create();
    probe.failOn = WM_PAINT;
    ShowWindow(probe.Handle(), SW_SHOWNA);
    InvalidateRect(probe.Handle(), nullptr, FALSE);
    UpdateWindow(probe.Handle());
    EXPECT_FALSE(GetUpdateRect(probe.Handle(), nullptr, FALSE));
    EXPECT_EQ(errors->texts.size(), 1u);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, probe.Handle(), WM_PAINT, WM_PAINT, PM_REMOVE))
        << "no paint is left pending to fail again";
}

TEST_F(WindowBase, AFailedMessageTakesTheDefaultPath) {
    ProbeWindow probe;
    probe.Create();
    probe.failOn = WM_SETTEXT;
    SendMessageW(probe.Handle(), WM_SETTEXT, 0, LPARAM(L"after"));
    wchar_t text[16] = {};
    GetWindowTextW(probe.Handle(), text, 16);
    EXPECT_STREQ(text, L"after");
    EXPECT_EQ(errors->texts.size(), 1u);
}

TEST(ApplicationLoop, RunGivesTheQuitCode) {
    auto& app = Application::Instance();
    app.ShowMainForm = false;
    PostQuitMessage(7);
    EXPECT_EQ(app.Run(), 7);
}

} // namespace

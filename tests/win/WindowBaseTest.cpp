// The window base and the control pieces: creation that fails reaches the caller, handles that
// go with their windows, controls that unhook themselves, and failures inside messages.
#include "Application.h"
#include "CheckListBox.h"
#include "Controls.h"
#include "Form.h"
#include "UserError.h"
#include "Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Makes `control` on `parent` from `design`, in the default font.
void Make(Control& control, HWND parent, const ControlDesign& design, int id) {
    // The fonts outlive every control that shows them.
    static FontCache fonts;
    control.Create(parent, design, fonts, FontSpec{}, id, L"", WS_VISIBLE);
}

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
    std::wstring failure = L"Probe failed";
    // Runs the default for this message, then fails.
    UINT failAfterDefault = 0;
    int moves = 0;

    void Create(HWND parent = nullptr) {
        CreateHandle(L"ZelvoraProbeWindow", L"probe", parent ? WS_CHILD : WS_POPUP, 0, 0, 0, 50, 50,
                     parent);
    }
    using Window::DestroyHandle;

protected:
    std::optional<LRESULT> OnMessage(Message& message) override {
        if (message.Msg == failOn && failOn != 0) {
            if (resultOn)
                return *resultOn;
            throw UserError(failure);
        }
        if (message.Msg == WM_MOVE)
            ++moves;
        if (message.Msg == failAfterDefault && failAfterDefault != 0)
            return message.DefaultThen([this] { throw UserError(failure); });
        return std::nullopt;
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
             button->OnClick = [&clicks] { ++clicks.count; };
             Make(*button, parent, {.FontColor = clBlue}, 7);
             const HWND hwnd = button->Handle();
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
             wchar_t text[16] = {};
             GetWindowTextW(hwnd, text, 16);
             EXPECT_STREQ(text, L"Still here");
             SendMessageW(hwnd, BM_CLICK, 0, 0);
             EXPECT_EQ(clicks.count, 1) << "the click reached no handler";
             DestroyWindow(hwnd);
         }},
        {"a control whose window went first drops its handle",
         [](HWND parent) {
             Button button;
             Make(button, parent, {}, 8);
             DestroyWindow(parent);
             EXPECT_EQ(button.Handle(), nullptr);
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

// A failure while a box is up waits for it to close, then has a box of its own; one that is
// already waiting is not queued twice, so a tick failing every second stacks nothing.
TEST_F(WindowBase, FailuresInsideMessagesShowOneBoxAtATimeAndNoneIsDropped) {
    ProbeWindow probe;
    probe.Create();
    probe.failOn = WM_TIMER;
    int depth = 0;
    int deepest = 0;
    errors->whileShown = [&] {
        deepest = std::max(deepest, ++depth);
        if (errors->texts.size() == 1) {
            // The box's own loop delivers more ticks, and the scheduled action fails meanwhile.
            for (int tick = 0; tick < 4; ++tick)
                SendMessageW(probe.Handle(), WM_TIMER, 1, 0);
            probe.failure = L"Action could not be completed due to an error";
            SendMessageW(probe.Handle(), WM_TIMER, 1, 0);
            EXPECT_EQ(errors->texts.size(), 1u) << "nothing shows while the box is up";
        }
        --depth;
    };
    SendMessageW(probe.Handle(), WM_TIMER, 1, 0);
    EXPECT_EQ(errors->texts,
              (std::vector<std::wstring>{L"Probe failed.", L"Probe failed.",
                                         L"Action could not be completed due to an error."}));
    EXPECT_EQ(deepest, 1) << "one box at a time";

    errors->whileShown = nullptr;
    SendMessageW(probe.Handle(), WM_TIMER, 1, 0);
    EXPECT_EQ(errors->texts.size(), 4u) << "the next failure after the boxes have gone shows";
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

// The list shares its check-box pictures with the control object, which alone destroys them.
TEST_F(WindowBase, TheCheckListsPicturesOutliveItsWindowAndGoWithTheObject) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"parent", WS_POPUP, 0, 0, 100, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    CheckListBox list;
    Make(list, parent, {{0, 0, 80, 60}}, 3);
    list.AddItem(L"Monday");
    const HIMAGELIST boxes = ListView_GetImageList(list.Handle(), LVSIL_STATE);
    ASSERT_EQ(ImageList_GetImageCount(boxes), 3);
    DestroyWindow(parent);
    EXPECT_EQ(list.Handle(), nullptr);
    EXPECT_EQ(ImageList_GetImageCount(boxes), 3) << "destroyed by the list as well";
}

// Records the messages that reach a window's own procedure: what the default path did.
struct CountingClass {
    static inline std::vector<UINT> received;
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        received.push_back(m);
        return DefWindowProcW(h, m, w, l);
    }
    static const wchar_t* Name() {
        static const bool registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"ZelvoraCountingClass";
            return RegisterClassW(&wc) != 0;
        }();
        return registered ? L"ZelvoraCountingClass" : nullptr;
    }
    static long Count(UINT msg) { return std::count(received.begin(), received.end(), msg); }
};

template <typename Base> class Counted : public Base {
protected:
    const wchar_t* ClassName() const override { return CountingClass::Name(); }
};

// A handler that runs the default and then a callback that fails: the default has run once,
// and a failure inside a focus change is shown once that message is done, not inside it.
TEST_F(WindowBase, TheDefaultRunsOnceWhenTheCallbackAfterItFails) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"parent", WS_POPUP, 0, 0, 100, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    const auto fail = [] { throw UserError(L"Callback failed"); };
    Counted<HotKeyField> field;
    field.OnExit = [&](HWND) { fail(); };
    Make(field, parent, {}, 1);
    Counted<CheckListBox> list;
    list.OnExit = fail;
    Make(list, parent, {{0, 0, 80, 60}}, 2);
    Counted<Edit> edit;
    edit.OnClick = fail;
    Make(edit, parent, {{0, 0, 80, 20}}, 3);

    const struct {
        const char* name;
        HWND hwnd;
        std::vector<UINT> messages;
        bool later; // shown once the message is done
    } rows[] = {
        {"a shortcut field losing the focus", field.Handle(), {WM_KILLFOCUS}, true},
        {"the week-day list losing the focus", list.Handle(), {WM_KILLFOCUS}, true},
        {"a click into an edit field", edit.Handle(), {WM_LBUTTONDOWN, WM_LBUTTONUP}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        errors->texts.clear();
        CountingClass::received.clear();
        for (UINT msg : row.messages)
            SendMessageW(row.hwnd, msg, 0, MAKELPARAM(2, 2));
        EXPECT_EQ(CountingClass::Count(row.messages.back()), 1);
        EXPECT_EQ(errors->texts.size(), row.later ? 0u : 1u);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        EXPECT_EQ(errors->texts, std::vector<std::wstring>{L"Callback failed."});
    }
    DestroyWindow(parent);

    // A window of our own class: its default for a move sends WM_MOVE.
    ProbeWindow probe;
    probe.Create();
    probe.failAfterDefault = WM_WINDOWPOSCHANGED;
    probe.moves = 0;
    errors->texts.clear();
    SetWindowPos(probe.Handle(), nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(probe.moves, 1);
    EXPECT_EQ(errors->texts, std::vector<std::wstring>{L"Probe failed."});
}

// A form that counts the keys the loop offers it and the key messages that reach it after.
class KeyProbeForm : public Form {
public:
    bool fail = false;
    int offered = 0;
    int reached = 0;

    void Create() {
        CreateForm(L"ZelvoraKeyProbe", L"keys", WS_POPUP | WS_CAPTION, WS_EX_CONTROLPARENT,
                   nullptr);
        ShowWindow(Handle(), SW_SHOWNA);
    }

protected:
    void LayOut() override {}
    bool OnDialogKey(const MSG& msg) override {
        ++offered;
        if (fail)
            throw UserError(L"Key failed");
        return msg.wParam == 'Q';
    }
    std::optional<LRESULT> OnMessage(Message& message) override {
        if (message.Msg == WM_KEYDOWN)
            ++reached;
        return HandleFormMessage(message);
    }
};

TEST_F(WindowBase, TheLoopOffersAFormItsKeysBehindTheBarrier) {
    KeyProbeForm form;
    form.Create();
    auto press = [&](WPARAM key) {
        MSG msg{form.Handle(), WM_KEYDOWN, key, 1, 0, {}};
        Application::Instance().Dispatch(msg);
    };
    // Taken: the key goes no further.
    press('Q');
    EXPECT_EQ(form.offered, 1);
    EXPECT_EQ(form.reached, 0);
    // Left: the dialog keys and the window have it.
    press('W');
    EXPECT_EQ(form.offered, 2);
    EXPECT_EQ(form.reached, 1);
    // A failure is reported once and the key takes its way on.
    form.fail = true;
    press('Q');
    EXPECT_EQ(errors->texts, std::vector<std::wstring>{L"Key failed."});
    EXPECT_EQ(form.reached, 2);
}

TEST(ApplicationLoop, RunGivesTheQuitCode) {
    auto& app = Application::Instance();
    app.ShowMainForm = false;
    PostQuitMessage(7);
    EXPECT_EQ(app.Run(), 7);
}

} // namespace

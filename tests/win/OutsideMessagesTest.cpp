// Messages any other program can send to the options window: none of them may act, end the copy
// or make it read through a pointer it was handed.
#include "FormFixture.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Sent {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Parameters a stranger might pass: nothing, a small number that is no address, all bits set.
constexpr std::pair<WPARAM, LPARAM> Junk[] = {
    {0, 0},
    {1, 0x10},
    {~WPARAM{0}, ~LPARAM{0}},
    {0xDEADBEEF, static_cast<LPARAM>(0xBAADF00D)},
};

std::vector<Sent> ApplicationRange(UINT first, UINT last) {
    std::vector<Sent> sent;
    for (UINT msg = first; msg <= last; ++msg)
        for (const auto& [w, l] : Junk)
            sent.push_back({msg, w, l});
    return sent;
}

class OutsideMessages : public FormFixture {
protected:
    // Sends `messages` from another thread, as another program's would arrive (a pointer is
    // not translated either way), while this thread runs the program's loop.
    void SendFromAnotherThread(HWND to, const std::vector<Sent>& messages) {
        std::atomic<bool> done = false;
        std::thread sender([&] {
            for (const Sent& m : messages) {
                DWORD_PTR ignored = 0;
                SendMessageTimeoutW(to, m.msg, m.wParam, m.lParam, SMTO_NORMAL, 2000, &ignored);
            }
            done = true;
        });
        while (!done) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                Application::Instance().Dispatch(msg);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        sender.join();
    }

    void ExpectNothingActed(HWND window) {
        EXPECT_TRUE(IsWindow(window));
        EXPECT_FALSE(Application::Instance().Terminated());
        EXPECT_TRUE(power->exitFlags.empty());
        EXPECT_TRUE(power->suspends.empty());
        EXPECT_TRUE(shell->calls.empty());
        EXPECT_TRUE(errors->shown.empty());
    }
};

// The dialog keys once came to a form as a registered message carrying a pointer to the key.
TEST_F(OutsideMessages, AMessageNamedAsTheOldDialogKeyIsNoKey) {
    TformOption& f = Create();
    const UINT named = RegisterWindowMessageW(L"Zelvora.DialogKey");
    ASSERT_NE(named, 0u);
    const int page = f.PageControl1.ActivePage();
    // Ctrl+PgDn, as if typed in the window: it would turn the page.
    BYTE keys[256] = {};
    ASSERT_TRUE(GetKeyboardState(keys));
    BYTE withCtrl[256];
    std::copy(std::begin(keys), std::end(keys), withCtrl);
    withCtrl[VK_CONTROL] = 0x80;
    SetKeyboardState(withCtrl);
    const MSG key{f.Handle(), WM_KEYDOWN, VK_NEXT, 1, 0, {}};
    SendFromAnotherThread(f.Handle(), {{named, 0, reinterpret_cast<LPARAM>(&key)},
                                       {named, 0, 0x10},
                                       {named, 0, ~LPARAM{0}},
                                       {named, ~WPARAM{0}, static_cast<LPARAM>(0xBAADF00D)}});
    SetKeyboardState(keys);
    EXPECT_EQ(f.PageControl1.ActivePage(), page);
    ExpectNothingActed(f.Handle());
}

// WM_APP + 2 still runs an action posted to itself; the case below checks it once that goes.
TEST_F(OutsideMessages, NoApplicationMessageButRunActionActs) {
    TformOption& f = Create();
    SendFromAnotherThread(f.Handle(), ApplicationRange(WM_APP, WM_APP + 1));
    SendFromAnotherThread(f.Handle(), ApplicationRange(WM_APP + 3, WM_APP + 31));
    ExpectNothingActed(f.Handle());
}

// Fails while the options window still takes its private run-action message (WM_APP + 2) from
// anyone: a stranger can turn the computer off with it.
TEST_F(OutsideMessages, RunActionMessageFromOutsideActsNot) {
    TformOption& f = Create();
    SendFromAnotherThread(f.Handle(), ApplicationRange(WM_APP + 2, WM_APP + 2));
    ExpectNothingActed(f.Handle());
}

// Fails while the options window takes its menu's picks as WM_COMMAND from anyone: the tray
// menu's "Turn Off" turns the computer off at once, and a stranger can send its id.
TEST_F(OutsideMessages, MenuCommandFromOutsideActsNot) {
    TformOption& f = Create();
    SendFromAnotherThread(f.Handle(), {{WM_COMMAND, f.Shutdown1.CommandId, 0}});
    ExpectNothingActed(f.Handle());
}

} // namespace

// One running copy per session; a later start shows the running copy's window and ends.
#include "E2eDriver.h"

#include <gtest/gtest.h>

// Runs the whole check twice, once with a plain first copy and once with one started by "/auto";
// in each pass both a plain and an "/AUTO" later start must end with exit code 0 and bring the
// first copy's hidden options window back into view, while the first copy keeps running with
// exactly one options window.
TEST(SingleInstance, LaterStartShowsTheFirstCopyAndEnds) {
    for (const wchar_t* firstArgs : {L"", L"/auto"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(firstArgs)));
        ZelvoraProcess first(firstArgs);
        HWND options = FindOptionsWindow();
        ASSERT_NE(options, nullptr);
        if (*firstArgs) {
            // Half a second gives a window that was going to be shown the time to appear before
            // its hidden state is checked.
            Sleep(500);
            EXPECT_FALSE(IsWindowVisible(options)) << "started with /auto";
            ShowWindow(options, SW_HIDE);
        }
        for (const wchar_t* laterArgs : {L"", L"/AUTO"}) {
            // Hidden before each later start, so that a visible window afterwards can only come
            // from that later start.
            ShowWindow(options, SW_HIDE);
            ZelvoraProcess later(laterArgs);
            EXPECT_EQ(later.WaitForExit(20s), 0u);
            EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(options) != FALSE; }, 5s));
        }
        EXPECT_FALSE(first.WaitForExit(0ms).has_value()) << "the first copy keeps running";
        EXPECT_EQ(CountTopLevelWindows(first.Pid(), L"TformOption"), 1);
    }
}

// Only the first argument decides, in any letter case and even quoted and followed by more text;
// with no arguments the window shows.
TEST(SingleInstance, AFirstAutoSwitchHidesTheWindow) {
    const struct {
        const wchar_t* args;
        bool visible;
    } cases[] = {
        {L"/AUTO", false},
        {L"/Auto", false},
        {L"\"/AUTO\" more", false},
        {L"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.args)));
        ZelvoraProcess z(c.args);
        HWND options = FindOptionsWindow();
        ASSERT_NE(options, nullptr);
        // The window is shown when the message loop starts, after the creation step.
        if (c.visible)
            EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(options) != FALSE; }, 10s));
        else {
            // A hidden window gives nothing to wait for, so the check comes after a fixed pause.
            Sleep(1500);
            EXPECT_FALSE(IsWindowVisible(options));
        }
        z.Kill();
        // Waiting until no such window is left keeps the next case's look-up from finding the
        // killed copy's window.
        WaitUntil([] { return FindWindowW(L"TformOption", L"Zelvora") == nullptr; }, 5s);
    }
}

// A killed copy cannot release its mutex, so the next start meets it abandoned and must still stay
// running as the only copy instead of handing over and ending.
TEST(SingleInstance, AbandonedMutexCountsAsNoCopy) {
    {
        ZelvoraProcess crashed;
        ASSERT_NE(FindOptionsWindow(), nullptr);
        crashed.Kill();
    }
    ZelvoraProcess next;
    EXPECT_NE(FindOptionsWindow(), nullptr);
    // Still running after a second: it did not pass itself to a running copy and exit.
    EXPECT_FALSE(next.WaitForExit(1s).has_value());
}

// Waiting for a real program to end, with the real zelvora.exe: the warning opens within seconds
// of the program's end, and a program started again within the minutes keeps it waiting.
#include "E2eDriver.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <memory>

namespace {

// The program that stands for the user's work, beside the test; it runs until ended.
std::wstring WaiterExe() {
    std::wstring path = ZelvoraExe();
    path.resize(path.find_last_of(L"\\/") + 1);
    return path + L"e2e_waiter.exe";
}

class Work {
public:
    explicit Work(std::wstring exe = WaiterExe()) : exe_(std::move(exe)) { Start(); }
    void Start() { process_ = std::make_unique<ZelvoraProcess>(L"", exe_); }
    void End() { process_.reset(); }

private:
    std::wstring exe_;
    std::unique_ptr<ZelvoraProcess> process_;
};

// The waiter copied into a versioned folder of its own, as an updater installs a new version.
std::wstring NewVersionOfTheWaiter() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder =
        std::wstring(temp) + L"Waiter\\app-2.0." + std::to_wstring(GetCurrentProcessId());
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    const std::wstring exe = folder + L"\\e2e_waiter.exe";
    CopyFileW(WaiterExe().c_str(), exe.c_str(), FALSE);
    return exe;
}

// Chooses "When a program closes" with the waiter and the minutes, and applies.
void ApplyWaitForWaiter(HWND window, const wchar_t* minutes) {
    HWND cboFrom = nullptr;
    HWND cboMinute = nullptr;
    for (HWND combo : ChildrenOfClass(window, L"ComboBox")) {
        if (GetParent(combo) != window)
            continue;
        const auto style = GetWindowLongW(combo, GWL_STYLE) & 3;
        (style == CBS_DROPDOWNLIST ? cboFrom : cboMinute) = combo;
    }
    ASSERT_TRUE(cboFrom && cboMinute);
    SetWindowTextW(FindWindowExW(cboMinute, nullptr, L"Edit", nullptr), minutes);
    // As the user picks it: the list says so to the window, which shows the program list.
    SendMessageW(cboFrom, CB_SETCURSEL, 5, 0);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(cboFrom), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(cboFrom));
    const auto lists = ChildrenOfClass(window, L"ComboBoxEx32");
    ASSERT_EQ(lists.size(), 2u) << "the actions and the programs";
    HWND cboProgram = lists[1];
    int waiter = -1;
    const int count = static_cast<int>(SendMessageW(cboProgram, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count && waiter < 0; ++i)
        if (ComboBoxExItem(cboProgram, i) == L"e2e_waiter.exe")
            waiter = i;
    ASSERT_GE(waiter, 0) << "the running waiter is listed";
    SendMessageW(cboProgram, CB_SETCURSEL, static_cast<WPARAM>(waiter), 0);
    // Posted: a refusal would hold a sent click in its error box.
    PostMessageW(FindChild(window, L"&Apply", L"Button"), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(window); }, 5s)) << "Apply hides first";
    // Then reads the program: ending it before that would have the wait refused.
    ASSERT_TRUE(WaitUntil([] { return RunInCommandPrompt(L"/status", 30s).exitCode == 0u; }, 30s))
        << "armed";
}

HWND Warning(const ZelvoraProcess& z, std::chrono::milliseconds timeout) {
    return WaitForTopLevel(z.Pid(), L"TformWarning", L"Zelvora", timeout);
}

void Abort(HWND warning) {
    Press(FindChild(warning, L"&Abort", L"Button"));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(warning); }, 5s));
}

} // namespace

TEST(WaitForAProgram, WarnsWithinSecondsOfItsEnd) {
    Work work;
    ZelvoraProcess z;
    HWND window = FindOptionsWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(ApplyWaitForWaiter(window, L"0"));
    EXPECT_EQ(Warning(z, 7s), nullptr) << "the program still runs";
    work.End();
    HWND warning = Warning(z, 15s);
    ASSERT_NE(warning, nullptr);
    Abort(warning);
    EXPECT_FALSE(z.WaitForExit(1s).has_value()) << "aborted: nothing ran";
}

// Ended, started again 20 s later and ended once more: the minute counts from the last end.
TEST(WaitForAProgram, ARelaunchWithinTheMinuteKeepsItWaiting) {
    Work work;
    ZelvoraProcess z;
    HWND window = FindOptionsWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(ApplyWaitForWaiter(window, L"1"));
    work.End();
    EXPECT_EQ(Warning(z, 20s), nullptr);
    work.Start();
    EXPECT_EQ(Warning(z, 15s), nullptr);
    work.End();
    const auto lastEnd = std::chrono::steady_clock::now();
    EXPECT_EQ(Warning(z, 50s), nullptr) << "the minute since the last end has not passed";
    // The end is seen at the next look (5 s at most), the minute is counted in whole looks, never
    // short of it, and the timer runs late under load.
    HWND warning = Warning(z, 30s);
    ASSERT_NE(warning, nullptr) << "what the copy says: " << RunInCommandPrompt(L"/status").text;
    EXPECT_GE(std::chrono::steady_clock::now() - lastEnd, 60s);
    Abort(warning);
}

// An updater ends the program and starts its new version from another folder two seconds later:
// the wait goes on while the new version runs, and warns a minute (and a look) after it ends.
TEST(WaitForAProgram, ANewVersionFromAnotherFolderKeepsItWaiting) {
    Work work;
    const std::wstring newVersion = NewVersionOfTheWaiter();
    ZelvoraProcess z;
    HWND window = FindOptionsWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(ApplyWaitForWaiter(window, L"1"));
    work.End();
    Sleep(2000);
    Work next(newVersion);
    EXPECT_EQ(Warning(z, 75s), nullptr) << "the new version runs";
    next.End();
    const auto end = std::chrono::steady_clock::now();
    EXPECT_EQ(Warning(z, 50s), nullptr) << "the minute since its end has not passed";
    HWND warning = Warning(z, 30s);
    ASSERT_NE(warning, nullptr);
    EXPECT_GE(std::chrono::steady_clock::now() - end, 60s);
    Abort(warning);
}

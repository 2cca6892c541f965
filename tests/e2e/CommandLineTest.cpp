// The command line as a Command Prompt runs it: zelvora.com finds zelvora.exe, the text comes
// to the console and the exit code to the shell, with and without a running copy.
#include "E2eDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Ends the running copy, however it was started.
void EndRunningCopy() {
    HWND window = FindWindowW(L"TformOption", L"Zelvora");
    if (!window)
        return;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
        TerminateProcess(process, 99);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
    WaitUntil([] { return FindWindowW(L"TformOption", L"Zelvora") == nullptr; }, 5s);
}

// The folder of the program under test.
std::wstring ProgramFolder() {
    std::wstring folder = ZelvoraExe();
    folder.resize(folder.find_last_of(L"\\/"));
    return folder;
}

// The bytes "zelvora <arguments>" writes to a file from a Command Prompt in a console of its
// own after "chcp <codePage>" (only there does chcp take effect under Wine).
std::string RedirectedAfterChcp(UINT codePage, const std::wstring& arguments) {
    const std::wstring name = L"redirected-" + std::to_wstring(codePage) + L".txt";
    const std::filesystem::path file = std::filesystem::path(ProgramFolder()) / name;
    std::filesystem::remove(file);
    std::wstring commandLine = L"cmd /c chcp " + std::to_wstring(codePage) + L" >nul & zelvora " +
                               arguments + L" > " + name;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                        nullptr, ProgramFolder().c_str(), &si, &pi))
        return "(cmd did not start)";
    CloseHandle(pi.hThread);
    const auto code = ProcessExitCode(pi.hProcess, 60s);
    if (!code)
        TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hProcess);
    std::string bytes = FileBytes(file);
    std::filesystem::remove(file);
    return bytes;
}

} // namespace

TEST(CommandLine, WithoutARunningCopyOnlyASchedulingCommandStartsOne) {
    const struct {
        const wchar_t* args;
        DWORD code;
        const char* text;
    } cases[] = {
        {L"/status", 1, "Zelvora is not running."},
        {L"-CANCEL", 1, "Zelvora is not running."},
        {L"/postpone 10", 1, "Zelvora is not running."},
        {L"/?", 0, "Usage:"},
        {L"/shutdown /in x", 2, "\"/in x\": the minutes must be a whole number"},
        {L"/restart", 2, "\"/restart\" needs a time or a condition"},
        {L"/shutdown /in 5 extra", 2, "Unexpected argument \"extra\""},
        // Once "/AUTO" alone was taken and the rest ignored; now the grammar holds.
        {L"-AUTO", 2, "Unknown argument \"-AUTO\": the start switch is /AUTO"},
        {L"/AUTOX", 2, "Unknown argument \"/AUTOX\""},
        {L"x /AUTO", 2, "Unknown argument \"x\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.args)));
        const ConsoleRun run = RunInCommandPrompt(c.args);
        EXPECT_EQ(run.exitCode, c.code);
        EXPECT_TRUE(Contains(run.text, c.text)) << run.text;
        if (c.code == 2) {
            EXPECT_TRUE(Contains(run.text, "Usage:")) << "the usage follows the message";
        }
        EXPECT_EQ(FindWindowW(L"TformOption", L"Zelvora"), nullptr) << "nothing was started";
    }
}

TEST(CommandLine, ASchedulingCommandArmsTheRunningCopyOrStartsOneInTheTray) {
    const ConsoleRun first = RunInCommandPrompt(L"/shutdown /in 30");
    EXPECT_EQ(first.exitCode, 0u);
    EXPECT_TRUE(Contains(first.text, "Turn Off is scheduled on ")) << first.text;
    HWND options = FindOptionsWindow();
    ASSERT_NE(options, nullptr) << "a copy runs in the tray";
    EXPECT_FALSE(IsWindowVisible(options));

    const ConsoleRun status = RunInCommandPrompt(L"/STATUS");
    EXPECT_EQ(status.exitCode, 0u);
    EXPECT_TRUE(Contains(status.text, "Turn Off is scheduled on ")) << status.text;

    // Only this occurrence moves; the answer says the new time.
    const ConsoleRun postpone = RunInCommandPrompt(L"/postpone 60");
    EXPECT_EQ(postpone.exitCode, 0u);
    EXPECT_TRUE(Contains(postpone.text, "(in 1 h 29 min)") ||
                Contains(postpone.text, "(in 1 h 30 min)"))
        << postpone.text;

    // The same copy takes the next command; the date schedule shows in its controls.
    const ConsoleRun restart = RunInCommandPrompt(L"-restart -at 2099-01-01 10:00");
    EXPECT_EQ(restart.exitCode, 0u);
    EXPECT_TRUE(Contains(restart.text, "Restart is scheduled on 1/1/2099 10:00:00 AM (in "))
        << restart.text;
    EXPECT_EQ(FindOptionsWindow(), options);
    EXPECT_TRUE(Contains(ReadSettings(), "ScheduleType=2")) << "saved as Apply saves";

    // The computer here has no standby.
    const ConsoleRun standby = RunInCommandPrompt(L"/standby /now");
    EXPECT_EQ(standby.exitCode, 3u);
    EXPECT_TRUE(Contains(standby.text, "Standby is not available on this computer."))
        << standby.text;

    const ConsoleRun bad = RunInCommandPrompt(L"/hibernate /at 24:00");
    EXPECT_EQ(bad.exitCode, 2u);
    EXPECT_TRUE(Contains(bad.text, "\"/at 24:00\"")) << bad.text;

    const ConsoleRun cancel = RunInCommandPrompt(L"/cancel");
    EXPECT_EQ(cancel.exitCode, 0u);
    EXPECT_EQ(cancel.text, "The schedule is disarmed.\r\n");
    const ConsoleRun again = RunInCommandPrompt(L"/cancel");
    EXPECT_EQ(again.exitCode, 1u);
    EXPECT_EQ(again.text, "Nothing is armed.\r\n");
    EXPECT_EQ(RunInCommandPrompt(L"/status").exitCode, 1u);
    EndRunningCopy();
}

// A wait for a program that the test starts and ends: /status tells what it waits for.
TEST(CommandLine, AWaitForAProgramSaysWhatItWaitsFor) {
    std::wstring waiterExe = ZelvoraExe();
    waiterExe.resize(waiterExe.find_last_of(L"\\/") + 1);
    waiterExe += L"e2e_waiter.exe";
    auto waiter = std::make_unique<ZelvoraProcess>(L"", waiterExe);
    const ConsoleRun wait =
        RunInCommandPrompt(L"/shutdown /closed " + std::to_wstring(waiter->Pid()) + L" /wait 5");
    EXPECT_EQ(wait.exitCode, 0u) << wait.text;
    const ConsoleRun status = RunInCommandPrompt(L"/status");
    EXPECT_EQ(status.exitCode, 0u);
    // That process alone, so the hint names it by its id too.
    EXPECT_TRUE(Contains(status.text, "Turn Off when e2e_waiter.exe (process " +
                                          std::to_string(waiter->Pid()) + ") closes: running"))
        << status.text;
    EXPECT_EQ(RunInCommandPrompt(L"/postpone 10").exitCode, 1u) << "nothing is due yet";
    waiter.reset();
    EXPECT_EQ(RunInCommandPrompt(L"/cancel").exitCode, 0u);
    EXPECT_EQ(RunInCommandPrompt(L"/cancel").exitCode, 1u);
    EndRunningCopy();
}

TEST(CommandLine, AStartedCopyTakesTheCommandOfAPlainLaterStartToo) {
    ZelvoraProcess running(L"/AUTO");
    HWND options = FindOptionsWindow();
    ASSERT_NE(options, nullptr);
    const ConsoleRun run = RunInCommandPrompt(L"/hibernate /in 15");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(Contains(run.text, "Hibernate is scheduled on ")) << run.text;
    EXPECT_FALSE(running.WaitForExit(0ms).has_value());
    EXPECT_EQ(CountTopLevelWindows(running.Pid(), L"TformOption"), 1);
    // A plain later start through the shell still shows the window and ends with 0.
    EXPECT_EQ(RunInCommandPrompt(L"").exitCode, 0u);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(options) != FALSE; }, 5s));
}

// A start without a command has no answer: the prompt comes back at once, not when the tray
// program ends.
TEST(CommandLine, APlainStartGivesThePromptBackAtOnce) {
    for (const wchar_t* args : {L"", L"/auto", L"\"/AUTO\""}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(args)));
        const ConsoleRun run = RunInCommandPrompt(args, 20s);
        EXPECT_EQ(run.exitCode, 0u) << "the prompt waited for the tray program";
        EXPECT_EQ(run.text, "");
        EXPECT_NE(FindOptionsWindow(), nullptr) << "the program started all the same";
        EndRunningCopy();
    }
}

// Redirected text is in the console's code page, which PowerShell decodes it with: the name of
// a program waited for reads back as the code page writes it.
TEST(CommandLine, RedirectedTextIsInTheConsolesCodePage) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / L"zelvora-caf\u00E9";
    std::filesystem::create_directories(folder);
    const std::filesystem::path cafe = folder / L"caf\u00E9.exe";
    std::filesystem::copy_file(std::filesystem::path(ProgramFolder()) / L"e2e_waiter.exe", cafe,
                               std::filesystem::copy_options::overwrite_existing);
    auto waiter = std::make_unique<ZelvoraProcess>(L"", cafe.wstring());
    const ConsoleRun wait = RunInCommandPrompt(L"/shutdown /closed caf\u00E9.exe /wait 5");
    ASSERT_EQ(wait.exitCode, 0u) << wait.text;

    const struct {
        UINT codePage;
        const char* name;
    } cases[] = {
        {1252, "caf\xE9.exe"},
        {65001, "caf\xC3\xA9.exe"},
        {437, "caf\x82.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        const std::string text = RedirectedAfterChcp(c.codePage, L"/status");
        EXPECT_TRUE(Contains(text, std::string("Turn Off when ") + c.name + " closes: running"))
            << text;
    }
    EXPECT_EQ(RunInCommandPrompt(L"/cancel").exitCode, 0u);
    waiter.reset();
    EndRunningCopy();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

namespace {

// The notification area as Shell_NotifyIconW finds it: the topmost window of the shell's tray
// class, which takes each call as WM_COPYDATA. This one holds the first call `holdMs` long, as a
// shell still starting at a logon does, and takes the others at once.
class SlowTray {
public:
    explicit SlowTray(DWORD holdMs) : holdMs_(holdMs), thread_([this] { Run(); }) {
        WaitUntil([this] { return window_.load() != nullptr; }, 10s);
    }
    SlowTray(const SlowTray&) = delete;
    SlowTray& operator=(const SlowTray&) = delete;
    ~SlowTray() {
        if (HWND window = window_.load())
            PostMessageW(window, WM_CLOSE, 0, 0);
        thread_.join();
    }
    [[nodiscard]] bool HeldACall() const { return calls_.load() > 0; }

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_NCCREATE)
            SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(
                                  reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* tray = reinterpret_cast<SlowTray*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg == WM_COPYDATA && tray) {
            if (tray->calls_++ == 0)
                Sleep(tray->holdMs_);
            return TRUE;
        }
        if (msg == WM_DESTROY)
            PostQuitMessage(0);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    void Run() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"Shell_TrayWnd";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Shell_TrayWnd", L"", WS_POPUP,
                                  0, 0, 0, 0, nullptr, nullptr, windowClass.hInstance, this);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
        UnregisterClassW(L"Shell_TrayWnd", windowClass.hInstance);
    }

    const DWORD holdMs_;
    std::atomic<HWND> window_{nullptr};
    std::atomic<int> calls_{0};
    std::thread thread_;
};

// What a script's first command must leave after a slow start of the copy it starts: every saved
// key kept and the action it named armed, though this computer offers no standby and the list is
// shorter. `slowStart` slows the start that "/hibernate /in 30" makes and gives what undoes it.
void ExpectTheFirstCommandKeepsTheSettingsAndArmsTheNamedAction(
    const std::function<std::function<void()>()>& slowStart) {
    EndRunningCopy();
    WriteSettings("[UI]\r\nWeekDays=0000011\r\n[SHORTCUT KEYS]\r\nStatus=00001\r\n"
                  "LogOff=57420\r\n");
    const std::function<void()> undo = slowStart();
    const ConsoleRun armed = RunInCommandPrompt(L"/hibernate /in 30");
    EXPECT_EQ(armed.exitCode, 0u);
    EXPECT_TRUE(Contains(armed.text, "Hibernate is scheduled on ")) << armed.text;
    const ConsoleRun status = RunInCommandPrompt(L"/status");
    EXPECT_TRUE(Contains(status.text, "Hibernate is scheduled on ")) << status.text;
    const std::string saved = ReadSettings();
    for (const char* key : {"WeekDays=0000011\n", "Status=00001\n", "LogOff=57420\n"})
        EXPECT_TRUE(Contains(saved, key)) << key << " in\n" << saved;
    EXPECT_EQ(RunInCommandPrompt(L"/cancel").exitCode, 0u);
    EndRunningCopy();
    undo();
}

} // namespace

// Another program holds the settings file a moment: the copy is reached only once it has read
// the file.
TEST(CommandLine, AFirstCommandDuringASlowStartKeepsTheSettingsAndArmsTheNamedAction) {
    ExpectTheFirstCommandKeepsTheSettingsAndArmsTheNamedAction([] {
        HANDLE held = CreateFileW(SettingsFile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(held, INVALID_HANDLE_VALUE);
        // Let go half a second after the copy's window exists, while it waits to read.
        auto holder = std::make_shared<std::thread>([held] {
            WaitUntil([] { return FindWindowW(L"TformOption", nullptr) != nullptr; }, 60s);
            Sleep(500);
            CloseHandle(held);
        });
        return [holder] { holder->join(); };
    });
}

// The shell is slow to take the copy's first call, its notification icon, as at a logon: the
// command waits for the copy to be ready instead of being taken inside that call.
TEST(CommandLine, AFirstCommandWhileTheShellIsSlowKeepsTheSettingsAndArmsTheNamedAction) {
    ExpectTheFirstCommandKeepsTheSettingsAndArmsTheNamedAction([] {
        auto tray = std::make_shared<SlowTray>(3000);
        return [tray] { EXPECT_TRUE(tray->HeldACall()) << "the copy's shell calls came here"; };
    });
}

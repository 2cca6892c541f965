// A user's roads through the program, driven through its windows; what they leave behind is
// checked where the system keeps it: the registry and the settings file.
#include "E2eDriver.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Windows starts the command in a Run value at every logon and a RunOnce value at the next logon
// only.
constexpr wchar_t RunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t RunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// The exact value expected in either key: the quoted program path followed by the switch that a
// logon start is checked with below.
std::wstring AutoStartCommand() {
    return L"\"" + ZelvoraExe() + L"\" /AUTO";
}

// The controls of the options window, found as a user sees them.
struct OptionsWindow {
    HWND window = nullptr;
    HWND cboJob = nullptr;
    HWND cboMinute = nullptr;
    HWND cboFrom = nullptr;
    HWND lbWeekDays = nullptr;
    HWND dtWeekTime = nullptr;
    HWND cboDate = nullptr;
    HWND dtDateTime = nullptr;

    // With a null window every control stays null; the first extended combo is taken as the job
    // list, and the three date-time pickers are matched by screen position, or left null when
    // there are not exactly three.
    explicit OptionsWindow(HWND w) : window(w) {
        if (!w)
            return;
        auto jobs = ChildrenOfClass(w, L"ComboBoxEx32");
        cboJob = jobs.empty() ? nullptr : jobs[0];
        for (HWND combo : ChildrenOfClass(w, L"ComboBox")) {
            // Skips combo boxes inside other controls, such as the inner one of an extended combo.
            if (GetParent(combo) != w)
                continue;
            // The low two style bits hold the combo kind: a pure drop-down list becomes cboFrom,
            // any other direct combo the editable minutes box.
            const auto style = GetWindowLongW(combo, GWL_STYLE) & 3;
            (style == CBS_DROPDOWNLIST ? cboFrom : cboMinute) = combo;
        }
        auto lists = ChildrenOfClass(w, L"SysListView32");
        lbWeekDays = lists.empty() ? nullptr : lists[0];
        auto pickers = ChildrenOfClass(w, L"SysDateTimePick32");
        // Top first, then left: the upper picker goes to dtWeekTime, the next two by row and
        // column to cboDate and dtDateTime.
        std::sort(pickers.begin(), pickers.end(), [](HWND a, HWND b) {
            RECT ra, rb;
            GetWindowRect(a, &ra);
            GetWindowRect(b, &rb);
            return std::make_pair(ra.top, ra.left) < std::make_pair(rb.top, rb.left);
        });
        if (pickers.size() == 3) {
            dtWeekTime = pickers[0];
            cboDate = pickers[1];
            dtDateTime = pickers[2];
        }
    }
    HWND Button(const wchar_t* text) const { return FindChild(window, text, L"Button"); }
    void Apply() const { Press(Button(L"&Apply")); }
};

// Requires the newline after the text, so "RelativeTime=1" does not match a line
// "RelativeTime=10".
bool Contains(const std::string& text, const std::string& line) {
    return text.find(line + "\n") != std::string::npos;
}

SYSTEMTIME Today() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return st;
}

class UserFlows : public testing::Test {
protected:
    // Each test starts with no settings folder and neither run entry, so every start is a first
    // start.
    void SetUp() override {
        std::error_code ignored;
        std::filesystem::remove_all(SettingsFile().parent_path(), ignored);
        DeleteRegistryValue(RunKey, L"Zelvora");
        DeleteRegistryValue(RunOnceKey, L"Zelvora");
    }
};

} // namespace

TEST_F(UserFlows, FirstStartShowsTheDefaultsAndWritesNothing) {
    ZelvoraProcess z;
    OptionsWindow o(FindOptionsWindow());
    ASSERT_TRUE(o.window && o.cboJob && o.cboMinute && o.cboFrom);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(o.window) != FALSE; }));
    auto tabs = ChildrenOfClass(o.window, L"SysTabControl32");
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(SendMessageW(tabs[0], TCM_GETCURSEL, 0, 0), 0) << "on \"Job Schedule\"";
    // Wine reports no standby, so start-up removed it.
    ASSERT_EQ(SendMessageW(o.cboJob, CB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(ComboBoxExItem(o.cboJob, 0), L"Turn Off");
    EXPECT_EQ(ComboBoxExItem(o.cboJob, 1), L"Restart");
    EXPECT_EQ(ComboBoxExItem(o.cboJob, 2), L"Hibernate");
    EXPECT_EQ(ComboBoxExItem(o.cboJob, 3), L"Lock");
    EXPECT_EQ(ComboBoxExItem(o.cboJob, 4), L"Turn off display");
    EXPECT_EQ(SendMessageW(o.cboJob, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(WindowText(o.cboMinute), L"10");
    EXPECT_EQ(WindowText(o.cboFrom), L"Now");
    EXPECT_FALSE(std::filesystem::exists(SettingsFile())) << "only Apply writes the file";
    // Showing the defaults must leave no entry in either key.
    EXPECT_FALSE(RegistryString(RunKey, L"Zelvora") || RegistryString(RunOnceKey, L"Zelvora"));
}

TEST_F(UserFlows, ApplyOfEachKindLeavesItsTraces) {
    ZelvoraProcess z;
    OptionsWindow o(FindOptionsWindow());
    ASSERT_TRUE(o.window && o.lbWeekDays && o.cboDate);

    // Restart in ten minutes from now.
    SendMessageW(o.cboJob, CB_SETCURSEL, 1, 0);
    // The window is expected to hide on Apply before the file appears.
    o.Apply();
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(o.window); }, 5s)) << "Apply hides";
    ASSERT_TRUE(WaitUntil([] { return std::filesystem::exists(SettingsFile()); }, 5s));
    std::string ini = ReadSettings();
    // Each of these lines must appear whole in the written file.
    for (const char* line : {"[UI]", "Action=1", "ScheduleType=0", "RelativeTime=10",
                             "RelativeAction=0", "WeekDays=0000000", "[SETTINGS]", "Restart=0",
                             "[SHORTCUT KEYS]", "Status=00000", "LogOff=0"})
        EXPECT_TRUE(Contains(ini, line)) << line << " in\n" << ini;
    EXPECT_FALSE(RegistryString(RunKey, L"Zelvora") || RegistryString(RunOnceKey, L"Zelvora"));

    // Every Monday and Thursday: the program must start at every logon.
    Press(o.Button(L"&Every week on"));
    // Checking list rows 0 and 3 gives "WeekDays=1001000": one digit per row, in list order.
    SetListCheck(o.lbWeekDays, 0, true);
    SetListCheck(o.lbWeekDays, 3, true);
    o.Apply();
    // The file already exists, so the wait is for the changed ScheduleType, not for the file.
    ASSERT_TRUE(WaitUntil([] { return Contains(ReadSettings(), "ScheduleType=1"); }, 5s));
    ini = ReadSettings();
    EXPECT_TRUE(Contains(ini, "WeekDays=1001000")) << ini;
    EXPECT_TRUE(Contains(ini, "Restart=1")) << ini;
    EXPECT_EQ(RegistryString(RunKey, L"Zelvora"), AutoStartCommand());
    EXPECT_FALSE(RegistryString(RunOnceKey, L"Zelvora"));

    // A later date: the next logon only.
    Press(o.Button(L"On a &specified date"));
    SYSTEMTIME later = Today();
    // One year ahead, with the day capped at 28 so that a 29th, 30th or 31st cannot name a day
    // missing from the month.
    later.wYear = static_cast<WORD>(later.wYear + 1);
    later.wDay = std::min<WORD>(later.wDay, 28);
    SetPickerTime(o.cboDate, later.wYear, later.wMonth, later.wDay, 0, 0, 0);
    o.Apply();
    ASSERT_TRUE(WaitUntil([] { return Contains(ReadSettings(), "ScheduleType=2"); }, 5s));
    EXPECT_EQ(RegistryString(RunOnceKey, L"Zelvora"), AutoStartCommand());
    EXPECT_FALSE(RegistryString(RunKey, L"Zelvora"));

    // Back to a schedule from now: both entries go.
    Press(o.Button(L"&Relative Time"));
    o.Apply();
    ASSERT_TRUE(WaitUntil([] { return Contains(ReadSettings(), "ScheduleType=0"); }, 5s));
    EXPECT_FALSE(RegistryString(RunKey, L"Zelvora") || RegistryString(RunOnceKey, L"Zelvora"));
}

TEST_F(UserFlows, RestartScheduleComesBackAtLogonAndWarns) {
    {
        ZelvoraProcess z;
        OptionsWindow o(FindOptionsWindow());
        ASSERT_TRUE(o.window && o.cboFrom && o.cboMinute);
        // Index 2 of the start list is "After EVERY restart", which stores Restart=1 and needs the
        // Run entry.
        SendMessageW(o.cboFrom, CB_SETCURSEL, 2, 0); // "After EVERY restart"
        // One minute, so that the logon start below warns at once.
        SetWindowTextW(o.cboMinute, L"1");
        o.Apply();
        ASSERT_TRUE(WaitUntil([] { return Contains(ReadSettings(), "Restart=1"); }, 5s));
        EXPECT_EQ(RegistryString(RunKey, L"Zelvora"), AutoStartCommand());
        // Nothing is armed yet: the minutes count from the next logon.
        Sleep(1500);
        EXPECT_EQ(WaitForTopLevel(z.Pid(), L"TformWarning", L"Zelvora", 0ms), nullptr);
    }
    // The logon start, as the Run entry makes it.
    ZelvoraProcess logon(L"/AUTO");
    HWND options = FindOptionsWindow();
    ASSERT_NE(options, nullptr);
    // One minute from the start: the warning opens at once, names the action and counts down.
    HWND warning = WaitForTopLevel(logon.Pid(), L"TformWarning", L"Zelvora", 10s);
    ASSERT_NE(warning, nullptr);
    // The window stays hidden, just as with a start by the Run entry's switch.
    EXPECT_FALSE(IsWindowVisible(options)) << "a logon start stays in the tray";
    EXPECT_TRUE(GetWindowLongW(warning, GWL_EXSTYLE) & WS_EX_TOPMOST);
    auto memo = ChildrenOfClass(warning, L"Edit");
    ASSERT_FALSE(memo.empty());
    EXPECT_NE(WindowText(memo[0]).find(L"scheduled for Turn Off in less than a minute"),
              std::wstring::npos);
    Press(FindChild(warning, L"&Abort", L"Button"));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(warning); }, 5s));
    // Abort cancels the action, so the copy must keep running.
    EXPECT_FALSE(logon.WaitForExit(2s).has_value()) << "aborted: nothing ran";
}

TEST_F(UserFlows, UnwritableSettingsFolderIsReported) {
    // A file where the folder should be: nothing can be written there.
    std::filesystem::create_directories(SettingsFile().parent_path().parent_path());
    { std::ofstream(SettingsFile().parent_path()) << "not a folder"; }
    ZelvoraProcess z;
    OptionsWindow o(FindOptionsWindow());
    ASSERT_NE(o.window, nullptr);
    // Posted, not sent: the click's error box would otherwise hold this call until the box closed.
    PostMessageW(o.Button(L"&Apply"), BM_CLICK, 0, 0);
    // "#32770" is the system dialog class a message box uses.
    HWND box = WaitForTopLevel(z.Pid(), L"#32770", L"Zelvora", 10s);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(DialogText(box).find(L"There is a problem in saving user interface."),
              std::wstring::npos)
        << testing::PrintToString(DialogText(box));
    // The window hides on Apply and is not shown again after the failed save.
    EXPECT_FALSE(IsWindowVisible(o.window)) << "the window stays hidden";
    // IDOK closes the box as its OK button would.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 5s));
    EXPECT_FALSE(z.WaitForExit(500ms).has_value());
    // Removes the blocking file so that no later test finds a file in place of the folder.
    std::filesystem::remove(SettingsFile().parent_path());
}

TEST_F(UserFlows, EndOfSessionIsNotHeldUp) {
    ZelvoraProcess z;
    HWND options = FindOptionsWindow();
    ASSERT_NE(options, nullptr);
    DWORD_PTR agreed = 0;
    // SendMessageTimeoutW fails on a hung or slow window within five seconds; the reply stored in
    // agreed must be TRUE, letting the logoff go on.
    ASSERT_TRUE(SendMessageTimeoutW(options, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                    SMTO_ABORTIFHUNG, 5000, &agreed));
    EXPECT_EQ(agreed, static_cast<DWORD_PTR>(TRUE));
    SendMessageTimeoutW(options, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000,
                        nullptr);
    // Told the session ends, the copy must exit on its own with code 0.
    EXPECT_EQ(z.WaitForExit(5s), 0u);
    // No Apply was made, so the end of the session must not write settings.
    EXPECT_FALSE(std::filesystem::exists(SettingsFile())) << "nothing saved";
}

// The program run first, with the real zelvora.exe and a real program: started in its own
// folder with its arguments as given, the action following its end or its minutes, a failure
// acting or holding as the settings say, and /status meanwhile. The action is Lock, which Wine
// refuses: its error box shows the moment the action runs. (On Windows it would lock the
// session, so these cases run under Wine only.)
#include "E2eDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

std::filesystem::path Folder() {
    return std::filesystem::path(ZelvoraExe()).parent_path();
}

std::wstring FirstExe() {
    return (Folder() / L"e2e_first.exe").wstring();
}

std::filesystem::path Log() {
    return Folder() / L"first.log";
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The error box of the running copy, once it shows within the time.
HWND ErrorBox(const ZelvoraProcess& z, std::chrono::milliseconds timeout) {
    return WaitForTopLevel(z.Pid(), L"#32770", L"Zelvora", timeout);
}

// A fresh running copy whose settings hold the given keys of section UI.
class Copy {
public:
    explicit Copy(const std::string& ui) {
        std::error_code ignored;
        std::filesystem::remove(Log(), ignored);
        WriteSettings("[UI]\r\n" + ui);
        z_ = std::make_unique<ZelvoraProcess>();
        EXPECT_NE(FindOptionsWindow(), nullptr);
    }
    ZelvoraProcess& z() { return *z_; }

private:
    std::unique_ptr<ZelvoraProcess> z_;
};

// "/first" with the line quoted for a Command Prompt: the program's path in quotes inside it.
std::wstring FirstSwitch(const std::wstring& exe, const std::wstring& arguments) {
    return L"/first \"\\\"" + exe + L"\\\" " + arguments + L"\"";
}

} // namespace

// The program starts in its own folder with its arguments; the action waits for its end, and
// /status says what runs meanwhile.
TEST(RunFirst, TheActionFollowsTheProgramsEnd) {
    Copy copy("RunFirstMinutes=2\r\n");
    const ConsoleRun run =
        RunInCommandPrompt(L"/lock /now " + FirstSwitch(FirstExe(), L"0 6000 \\\"two words\\\""));
    ASSERT_EQ(run.exitCode, 0u) << run.text;
    EXPECT_TRUE(Contains(run.text, "Lock after running e2e_first.exe first.")) << run.text;
    ASSERT_TRUE(WaitUntil([] { return Contains(FileBytes(Log()), "started"); }, 10s));
    const std::string started = FileBytes(Log());
    EXPECT_TRUE(
        Contains(started, "started in " + Folder().string() + " with [0] [6000] [two words]"))
        << started;
    const ConsoleRun status = RunInCommandPrompt(L"/status");
    EXPECT_EQ(status.exitCode, 0u);
    EXPECT_TRUE(Contains(status.text, "Lock is due, running e2e_first.exe first")) << status.text;
    EXPECT_EQ(ErrorBox(copy.z(), 0ms), nullptr) << "the action waits for the program";

    HWND box = ErrorBox(copy.z(), 20s);
    ASSERT_NE(box, nullptr) << "the action follows the program's end";
    EXPECT_TRUE(Contains(FileBytes(Log()), "ended")) << "not before the program ended";
    EXPECT_NE(DialogText(box).find(L"refused to lock the computer"), std::wstring::npos)
        << DialogText(box);
    Press(FindChild(box, L"OK", L"Button"));
    EXPECT_EQ(RunInCommandPrompt(L"/status").exitCode, 1u);
}

// A program still running when its minutes are up no longer holds the action.
TEST(RunFirst, TheActionGoesAheadWhenTheMinutesAreUp) {
    Copy copy("RunFirstMinutes=1\r\nRunFirstMustSucceed=1\r\n");
    ASSERT_EQ(RunInCommandPrompt(L"/lock /now " + FirstSwitch(FirstExe(), L"0 300000")).exitCode,
              0u);
    ASSERT_TRUE(WaitUntil([] { return Contains(FileBytes(Log()), "started"); }, 10s));
    EXPECT_EQ(ErrorBox(copy.z(), 45s), nullptr) << "within its minute";
    EXPECT_NE(ErrorBox(copy.z(), 30s), nullptr) << "its minute is up";
    EXPECT_FALSE(Contains(FileBytes(Log()), "ended"));
}

// Ending with another code than 0, or not starting at all, holds the action back when the box
// is ticked; unticked, the action goes ahead.
TEST(RunFirst, AFailureActsOrHoldsAsTheBoxSays) {
    const struct {
        const char* name;
        const char* ui;
        std::wstring exe;
        bool acts;
    } rows[] = {
        {"ends with 3, box ticked", "RunFirstMustSucceed=1\r\n", FirstExe(), false},
        {"ends with 3", "RunFirstMustSucceed=0\r\n", FirstExe(), true},
        {"cannot start, box ticked", "RunFirstMustSucceed=1\r\n",
         (Folder() / L"absent.exe").wstring(), false},
        {"cannot start", "", (Folder() / L"absent.exe").wstring(), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Copy copy(row.ui);
        ASSERT_EQ(RunInCommandPrompt(L"/lock /now " + FirstSwitch(row.exe, L"3 1000")).exitCode,
                  0u);
        HWND box = ErrorBox(copy.z(), 10s);
        EXPECT_EQ(box != nullptr, row.acts);
        if (box)
            Press(FindChild(box, L"OK", L"Button"));
        EXPECT_EQ(RunInCommandPrompt(L"/status").exitCode, 1u) << "nothing waits any more";
    }
}

// The program stored on Job Schedule runs when the countdown's "Do it now!" is pressed.
TEST(RunFirst, TheStoredProgramRunsWhenTheCountdownEnds) {
    std::string exe;
    for (const wchar_t c : FirstExe())
        exe += static_cast<char>(c);
    Copy copy("RunFirst=\"" + exe + "\" 0 2000\r\n");
    ASSERT_EQ(RunInCommandPrompt(L"/lock /in 1").exitCode, 0u);
    HWND warning = WaitForTopLevel(copy.z().Pid(), L"TformWarning", L"Zelvora", 75s);
    ASSERT_NE(warning, nullptr);
    EXPECT_FALSE(std::filesystem::exists(Log())) << "not before the countdown ends";
    Press(FindChild(warning, L"&Do it now!", L"Button"));
    ASSERT_TRUE(WaitUntil([] { return Contains(FileBytes(Log()), "started"); }, 10s));
    HWND box = ErrorBox(copy.z(), 15s);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(Contains(FileBytes(Log()), "ended"));
    Press(FindChild(box, L"OK", L"Button"));
}

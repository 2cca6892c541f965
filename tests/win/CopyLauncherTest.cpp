// How a start brings up the tray copy: as its own child, or through the desktop shell when it
// runs elevated, never elevated itself.
#include "CopyLauncher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class RecordingLaunch : public ILaunchApi {
public:
    bool elevated = false;
    std::optional<bool> shellElevated = false;
    bool shellTakes = true;
    std::vector<std::wstring> calls;

    bool Elevated() override { return elevated; }
    std::optional<bool> ShellElevated() override { return shellElevated; }
    UniqueKernelHandle StartChild(const std::wstring& path,
                                  const std::wstring& arguments) override {
        calls.push_back(L"child " + path + L" " + arguments);
        // Any handle of our own stands for the child's process.
        return UniqueKernelHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    }
    bool StartThroughShell(const std::wstring& path, const std::wstring& arguments) override {
        calls.push_back(L"shell " + path + L" " + arguments);
        return shellTakes;
    }
};

const std::wstring Program = L"C:\\Users\\me\\AppData\\Local\\Programs\\Zelvora\\zelvora.exe";

} // namespace

TEST(CopyLauncher, AnElevatedStartAsksANormalShellAndNeverStartsAChildOfItsOwn) {
    const std::optional<bool> unknown;
    const struct {
        const char* what;
        bool elevated;
        std::optional<bool> shellElevated;
        bool shellTakes;
        const wchar_t* call;
        bool started;
        bool throughShell;
        bool plainHandsOver;
    } cases[] = {
        {"normal level", false, false, true, L"child ", true, false, false},
        {"elevated", true, false, true, L"shell ", true, true, true},
        {"elevated, no desktop shell", true, false, false, L"shell ", false, true, true},
        // User Account Control off, or an elevated Explorer: its copy would be elevated as well,
        // and a plain start would hand over to itself again and again.
        {"elevated, and so is the shell", true, true, true, L"child ", true, false, false},
        // A shell window that cannot be looked at: a command still asks the shell, but a plain
        // start stays, since it cannot know that it would not be started elevated again.
        {"elevated, the shell unknown", true, unknown, true, L"shell ", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingLaunch api;
        api.elevated = c.elevated;
        api.shellElevated = c.shellElevated;
        api.shellTakes = c.shellTakes;
        EXPECT_EQ(StartsThroughShell(api), c.throughShell);
        EXPECT_EQ(PlainStartHandsOver(api), c.plainHandsOver);
        EXPECT_TRUE(api.calls.empty()) << "deciding starts nothing";
        const TStartedCopy copy = StartTrayCopy(api, Program, L"/AUTO");
        ASSERT_EQ(api.calls.size(), 1u) << "one way only: no elevated child as a fallback";
        EXPECT_EQ(api.calls[0], c.call + Program + L" /AUTO");
        EXPECT_EQ(copy.Started, c.started);
        EXPECT_EQ(copy.ThroughShell, c.throughShell);
        EXPECT_EQ(static_cast<bool>(copy.Process), c.started && !c.throughShell);
    }
}

// The real shell hand-off: the program runs as the desktop shell's child, not this one's.
TEST(CopyLauncher, TheDesktopShellStartsTheProgram) {
    wchar_t system[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    const std::wstring folder = std::wstring(system) + L"\\..\\temp";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring marker = folder + L"\\zelvora-shell-start.txt";
    DeleteFileW(marker.c_str());
    WinLaunchApi api;
    ASSERT_TRUE(api.StartThroughShell(std::wstring(system) + L"\\cmd.exe",
                                      L"/c echo started> \"" + marker + L"\""));
    bool made = false;
    for (int i = 0; i < 200 && !made; ++i) {
        made = GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES;
        Sleep(50);
    }
    EXPECT_TRUE(made);
    DeleteFileW(marker.c_str());
}

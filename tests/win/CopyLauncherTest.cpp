// How a start brings up the tray copy: as its own child, or through the desktop shell when it
// runs elevated, never elevated itself.
#include "CopyLauncher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingLaunch : public ILaunchApi {
public:
    bool elevated = false;
    bool shellTakes = true;
    std::vector<std::wstring> calls;

    bool Elevated() override { return elevated; }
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

TEST(CopyLauncher, AnElevatedStartAsksTheShellAndNeverStartsAChildOfItsOwn) {
    const struct {
        const char* what;
        bool elevated;
        bool shellTakes;
        const wchar_t* call;
        bool started;
        bool process;
    } cases[] = {
        {"normal level", false, true, L"child ", true, true},
        {"elevated", true, true, L"shell ", true, false},
        {"elevated, no desktop shell", true, false, L"shell ", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingLaunch api;
        api.elevated = c.elevated;
        api.shellTakes = c.shellTakes;
        const TStartedCopy copy = StartTrayCopy(api, Program, L"/AUTO");
        ASSERT_EQ(api.calls.size(), 1u) << "one way only: no elevated child as a fallback";
        EXPECT_EQ(api.calls[0], c.call + Program + L" /AUTO");
        EXPECT_EQ(copy.Started, c.started);
        EXPECT_EQ(copy.ThroughShell, c.elevated);
        EXPECT_EQ(static_cast<bool>(copy.Process), c.process);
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

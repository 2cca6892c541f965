// The readings of the waits for work to end, taken from the system under Wine.
#include "WinPresence.h"
#include "WinWorkSampler.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <array>
#include <cwctype>

namespace {

std::wstring OwnPath() {
    wchar_t path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    return std::wstring(path, n);
}

std::wstring Notepad() {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system) + L"\\notepad.exe";
}

// A real program started hidden by this process, ended with the object.
class Started {
public:
    explicit Started(const std::wstring& exe) {
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = SW_HIDE;
        std::wstring command = L"\"" + exe + L"\"";
        if (CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &si, &pi_))
            WaitForInputIdle(pi_.hProcess, 10000);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    ~Started() {
        End();
        if (pi_.hProcess) {
            CloseHandle(pi_.hThread);
            CloseHandle(pi_.hProcess);
        }
    }
    void End() {
        if (pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(pi_.hProcess, 0);
            WaitForSingleObject(pi_.hProcess, 5000);
        }
    }
    [[nodiscard]] DWORD Id() const { return pi_.dwProcessId; }

private:
    PROCESS_INFORMATION pi_{};
};

} // namespace

// A program is its file name in any folder and letter case.
TEST(WorkSampler, CountsTheProcessesOfAProgram) {
    const std::wstring self = OwnPath();
    std::wstring upper = self;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    const struct {
        const char* name;
        std::wstring path;
        unsigned long processId;
        int running;
    } rows[] = {
        {"by path", self, 0, 1},
        {"by path in other letter case", upper, 0, 1},
        {"another folder, same name", L"C:\\elsewhere\\" + self.substr(self.rfind(L'\\') + 1), 0,
         1},
        {"by id", L"", GetCurrentProcessId(), 1},
        {"by id, named by its path", self, GetCurrentProcessId(), 1},
        {"a program that is not running", L"C:\\windows\\no-such-program.exe", 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WinWorkSampler sampler;
        EXPECT_EQ(sampler.ProgramRunning(row.path, row.processId, ProgramRead::Full), row.running);
        EXPECT_EQ(sampler.ProgramRunning(row.path, row.processId, ProgramRead::Quick), row.running)
            << "the held processes";
    }
}

// A process chosen by its id is that process and what it starts, not every copy of its file;
// one chosen by its file is every copy.
TEST(WorkSampler, AProcessIdIsThatProcessAndWhatItStarts) {
    Started other(Notepad());
    Started child(Notepad());
    ASSERT_NE(other.Id(), 0u);
    ASSERT_NE(child.Id(), 0u);
    WinWorkSampler byId;
    WinWorkSampler byName;
    // This test's process started the second notepad; the first is another copy of its file
    // that this process started too, so ask for it by its own id.
    EXPECT_EQ(byId.ProgramRunning(L"", GetCurrentProcessId(), ProgramRead::Full), 3)
        << "this process and the two it started";
    EXPECT_EQ(byName.ProgramRunning(Notepad(), 0, ProgramRead::Full), 2);
    WinWorkSampler oneNotepad;
    EXPECT_EQ(oneNotepad.ProgramRunning(Notepad(), child.Id(), ProgramRead::Full), 1)
        << "the other copy of the file is not it";
    child.End();
    EXPECT_EQ(oneNotepad.ProgramRunning(Notepad(), child.Id(), ProgramRead::Quick), 0);
    EXPECT_EQ(oneNotepad.ProgramRunning(Notepad(), child.Id(), ProgramRead::Full), 0)
        << "its id is not looked for again";
    EXPECT_EQ(byName.ProgramRunning(Notepad(), 0, ProgramRead::Quick), 1);
    EXPECT_EQ(byId.ProgramRunning(L"", GetCurrentProcessId(), ProgramRead::Full), 2);
    other.End();
    EXPECT_EQ(byName.ProgramRunning(Notepad(), 0, ProgramRead::Full), 0);
}

// Counters that only go forward, every processor's idle time within its total, and the user's
// presence.
TEST(WorkSampler, ReadingsMoveForward) {
    WinWorkSampler sampler;
    const auto cpu0 = sampler.Processor();
    // Nothing counted yet: a quick reading is taken in full.
    const auto net0 = sampler.Network(NetRead::Quick);
    Sleep(200);
    const auto cpu1 = sampler.Processor();
    const auto net1 = sampler.Network(NetRead::Quick);
    const auto net2 = sampler.Network(NetRead::Full);
    ASSERT_TRUE(cpu0 && cpu1);
    ASSERT_EQ(cpu0->processors.size(), GetActiveProcessorCount(ALL_PROCESSOR_GROUPS))
        << "every logical processor, one by one";
    ASSERT_EQ(cpu1->processors.size(), cpu0->processors.size());
    for (std::size_t i = 0; i < cpu0->processors.size(); ++i) {
        const ProcessorTime& a = cpu0->processors[i];
        const ProcessorTime& b = cpu1->processors[i];
        EXPECT_GT(b.total, a.total);
        EXPECT_LE(b.idle - a.idle, b.total - a.total);
    }
    ASSERT_TRUE(net0 && net1 && net2) << "the network library answers";
    EXPECT_EQ(net0->interfaces, net1->interfaces);
    EXPECT_EQ(net1->interfaces, net2->interfaces);
    EXPECT_EQ(net1->up, net2->up);
    EXPECT_GE(net1->bytes, net0->bytes);
    EXPECT_GE(net2->bytes, net1->bytes);
    const auto presence = sampler.UserPresence();
    ASSERT_TRUE(presence);
    EXPECT_GE(presence->msSinceInput, 0);
}

namespace {

// What Windows would answer about the user, as the test sets it.
class ScriptedPresence : public IPresenceSystem {
public:
    std::int64_t now = 1000000;
    std::int64_t sinceKey = 600000;
    unsigned long executionState = ES_SYSTEM_REQUIRED;
    int notification = QUNS_ACCEPTS_NOTIFICATIONS;
    std::array<std::optional<unsigned long>, 4> controllers{};
    std::vector<unsigned> slotsRead;

    std::optional<std::int64_t> MsSinceKeyOrMouse() override { return sinceKey; }
    std::int64_t NowMs() override { return now; }
    std::optional<unsigned long> ExecutionState() override { return executionState; }
    std::optional<int> NotificationState() override { return notification; }
    std::optional<unsigned long> ControllerPacket(unsigned slot) override {
        slotsRead.push_back(slot);
        return controllers[slot];
    }
};

} // namespace

// A display kept on for a video or a presentation, and a game controller's input, are someone
// there; a full-screen program alone is not.
TEST(Presence, DisplayKeptOnAndControllersCount) {
    const struct {
        const char* name;
        unsigned long executionState;
        int notification;
        bool kept;
    } rows[] = {
        {"nothing asks for the display", ES_SYSTEM_REQUIRED, QUNS_ACCEPTS_NOTIFICATIONS, false},
        {"a video asks for the display", ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED,
         QUNS_ACCEPTS_NOTIFICATIONS, true},
        {"presentation mode", 0, QUNS_PRESENTATION_MODE, true},
        {"a full-screen game", 0, QUNS_RUNNING_D3D_FULL_SCREEN, true},
        {"a full-screen window", 0, QUNS_BUSY, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedPresence system;
        system.executionState = row.executionState;
        system.notification = row.notification;
        WinPresence presence(system);
        const auto read = presence.Read();
        ASSERT_TRUE(read);
        EXPECT_EQ(read->displayKept, row.kept);
        EXPECT_EQ(read->msSinceInput, 600000);
    }

    ScriptedPresence system;
    system.controllers[1] = 7;
    WinPresence presence(system);
    EXPECT_EQ(presence.Read()->msSinceInput, 600000) << "a controller that was there at the start";
    EXPECT_EQ(system.slotsRead, (std::vector<unsigned>{0, 1, 2, 3}));
    system.slotsRead.clear();
    system.now += 5000;
    system.controllers[1] = 8;
    EXPECT_EQ(presence.Read()->msSinceInput, 0) << "its state changed: input";
    EXPECT_EQ(system.slotsRead, std::vector<unsigned>{1}) << "empty places wait a minute";
    system.now += 20000;
    EXPECT_EQ(presence.Read()->msSinceInput, 20000);
    system.controllers[3] = 1;
    system.now += 60000;
    EXPECT_EQ(presence.Read()->msSinceInput, 0) << "one connected meanwhile";
}

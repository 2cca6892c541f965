// The readings of the waits for work to end, taken from the system under Wine.
#include "WinWorkSampler.h"

#include <gtest/gtest.h>

#include <cwctype>

namespace {

std::wstring OwnPath() {
    wchar_t path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    return std::wstring(path, n);
}

} // namespace

// A program is found by its full path in any letter case, and the process chosen by its id is
// counted once, not again for its path.
TEST(WorkSampler, CountsTheProcessesOfAProgram) {
    WinWorkSampler sampler;
    const std::wstring self = OwnPath();
    std::wstring upper = self;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    const DWORD pid = GetCurrentProcessId();
    const struct {
        const char* name;
        std::wstring path;
        unsigned long processId;
        int running;
    } rows[] = {
        {"by path", self, 0, 1},
        {"by path in other letter case", upper, 0, 1},
        {"by id", L"", pid, 1},
        {"by id and path: once", self, pid, 1},
        {"another folder, same name", L"C:\\elsewhere\\" + self.substr(self.rfind(L'\\') + 1), 0,
         0},
        {"a program that is not running", L"C:\\windows\\no-such-program.exe", 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sampler.ProgramRunning(row.path, row.processId), row.running);
    }
}

// Counters that only go forward, a processor's idle time within its total, and the time since
// the last input.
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
    EXPECT_GT(cpu1->total, cpu0->total);
    EXPECT_LE(cpu1->idle - cpu0->idle, cpu1->total - cpu0->total);
    ASSERT_TRUE(net0 && net1 && net2) << "the network library answers";
    EXPECT_EQ(net0->interfaces, net1->interfaces);
    EXPECT_EQ(net1->interfaces, net2->interfaces);
    EXPECT_GE(net1->bytes, net0->bytes);
    EXPECT_GE(net2->bytes, net1->bytes);
    const auto away = sampler.MsSinceInput();
    ASSERT_TRUE(away);
    EXPECT_GE(*away, 0);
}

#pragma once
// The waiting starts' readings from Windows: traffic of the hardware network interfaces,
// processor times, the last input, and the processes of a program.
#include "Handles.h"
#include "WorkSampler.h"

#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>

#include <string>
#include <vector>

class WinWorkSampler final : public IWorkSampler {
public:
    std::optional<NetCounters> Network(NetRead read) override;
    std::optional<CpuTimes> Processor() override;
    std::optional<std::int64_t> MsSinceInput() override;
    std::optional<int> ProgramRunning(const std::wstring& path, unsigned long processId) override;

private:
    std::optional<NetCounters> ReadAllInterfaces();
    std::optional<NetCounters> ReadCountedInterfaces();

    // The network library loads on the first reading and stays for the wait.
    UniqueModule ipHelper_;
    bool ipHelperTried_ = false;
    decltype(&GetIfTable2) getTable_ = nullptr;
    decltype(&GetIfEntry2) getEntry_ = nullptr;
    decltype(&FreeMibTable) freeTable_ = nullptr;
    // What the last full reading counted, read again one by one by a quick one.
    std::vector<NET_LUID> counted_;
    bool hardwareOnly_ = true;
    std::uint64_t countedSet_ = 0;
    // The process chosen by id, held so that its id cannot pass to another process.
    UniqueKernelHandle process_;
    unsigned long processId_ = 0;
    // The processes of the program waited for by path, held while they run: a look at them is
    // cheap, a look at every process of the system is not.
    struct HeldProcess {
        unsigned long Id = 0;
        UniqueKernelHandle Handle;
    };
    std::vector<HeldProcess> held_;
    std::wstring heldPath_;
};

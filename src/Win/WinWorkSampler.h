#pragma once
// The waiting starts' readings from Windows: traffic of the hardware network interfaces,
// processor times, the last input, and the processes of a program.
#include "Handles.h"
#include "WorkSampler.h"

#include <string>
#include <vector>

class WinWorkSampler final : public IWorkSampler {
public:
    std::optional<NetCounters> Network() override;
    std::optional<CpuTimes> Processor() override;
    std::optional<std::int64_t> MsSinceInput() override;
    std::optional<int> ProgramRunning(const std::wstring& path, unsigned long processId) override;

private:
    // The network library loads on the first reading and stays for the wait.
    UniqueModule ipHelper_;
    bool ipHelperTried_ = false;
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

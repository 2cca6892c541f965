#pragma once
// The waiting starts' readings from Windows: traffic of the hardware network interfaces,
// processor times of every logical processor, the user's presence, and the processes of a
// program.
#include "Handles.h"
#include "ProgramWatch.h"
#include "WinPresence.h"
#include "WinProcessTable.h"
#include "WorkSampler.h"

#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>

#include <memory>
#include <string>
#include <vector>

class WinWorkSampler final : public IWorkSampler {
public:
    std::optional<NetCounters> Network(NetRead read) override;
    std::optional<CpuTimes> Processor() override;
    std::optional<Presence> UserPresence() override;
    std::optional<int> ProgramRunning(const std::wstring& path, unsigned long processId,
                                      ProgramRead read) override;

private:
    std::optional<NetCounters> ReadAllInterfaces();
    std::optional<NetCounters> ReadCountedInterfaces();
    std::optional<CpuTimes> TotalProcessor();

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
    // Each group's processors are read on their own: a system call reads one group at a time.
    using QueryInformationEx = LONG(WINAPI*)(int, void*, ULONG, void*, ULONG, ULONG*);
    using QueryInformation = LONG(WINAPI*)(int, void*, ULONG, ULONG*);
    bool processorTried_ = false;
    QueryInformationEx queryEx_ = nullptr;
    QueryInformation query_ = nullptr;
    std::unique_ptr<WinPresence> presence_;
    // The program waited for and its processes, held while they run.
    std::wstring programPath_;
    unsigned long processId_ = 0;
    std::unique_ptr<ProgramWatch> program_;
    std::unique_ptr<WinProcessTable> processes_;
};

#pragma once
// What the waiting starts read from the machine. The program reads Windows; tests script it.
#include <cstdint>
#include <optional>
#include <string>

struct NetCounters {
    // Bytes received plus sent since the interfaces came up, over hardware interfaces only.
    std::uint64_t bytes = 0;
    // Stands for the set of interfaces counted: it changes when one comes or goes.
    std::uint64_t interfaces = 0;
};

struct CpuTimes {
    // Processor time of all processors since start, in any one unit.
    std::uint64_t idle = 0;
    std::uint64_t total = 0;
};

// A full network reading looks at every interface, so it sees one come or go; a quick one reads
// again only those the last full reading counted, at a fraction of the cost.
enum class NetRead { Quick, Full };

class IWorkSampler {
public:
    virtual ~IWorkSampler() = default;
    // Each reading is empty when it failed. A quick network reading whose interfaces changed is
    // taken in full.
    [[nodiscard]] virtual std::optional<NetCounters> Network(NetRead read) = 0;
    [[nodiscard]] virtual std::optional<CpuTimes> Processor() = 0;
    // Milliseconds since the last keyboard or mouse input.
    [[nodiscard]] virtual std::optional<std::int64_t> MsSinceInput() = 0;
    // How many processes of the program run: those started from the full path, and the one
    // with the id when it is not 0.
    [[nodiscard]] virtual std::optional<int> ProgramRunning(const std::wstring& path,
                                                            unsigned long processId) = 0;
};

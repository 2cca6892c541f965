#pragma once
// What the waiting starts read from the machine. The program reads Windows; tests script it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct NetCounters {
    // Bytes received plus sent since the interfaces came up, over hardware interfaces only.
    std::uint64_t bytes = 0;
    // Stands for the set of interfaces counted: it changes when one comes or goes.
    std::uint64_t interfaces = 0;
    // How many interfaces are counted; none up is no network, not a quiet one.
    int up = 1;
};

// Processor time of one logical processor since start, in any one unit.
struct ProcessorTime {
    std::uint64_t idle = 0;
    std::uint64_t total = 0;
};

// Every logical processor of every processor group, in a fixed order.
struct CpuTimes {
    std::vector<ProcessorTime> processors;
};

// Whether the user is there: input, or a program that keeps the display on for them.
struct Presence {
    // Milliseconds since the last keyboard, mouse or game controller input.
    std::int64_t msSinceInput = 0;
    // A program asks for the display (a video, a presentation), or presentation mode is on.
    bool displayKept = false;
};

// A full network reading looks at every interface, so it sees one come or go; a quick one reads
// again only those the last full reading counted, at a fraction of the cost. A full program
// reading lists every process; a quick one looks at the processes already held.
enum class NetRead { Quick, Full };
using ProgramRead = NetRead;

class IWorkSampler {
public:
    virtual ~IWorkSampler() = default;
    // Each reading is empty when it failed. A quick network reading whose interfaces changed is
    // taken in full.
    [[nodiscard]] virtual std::optional<NetCounters> Network(NetRead read) = 0;
    [[nodiscard]] virtual std::optional<CpuTimes> Processor() = 0;
    [[nodiscard]] virtual std::optional<Presence> UserPresence() = 0;
    // How many processes of the program run: with a process id, that process and those it
    // started; else the processes of the path's file name from any folder and those they
    // started. A quick reading looks at the processes found by the last full one.
    [[nodiscard]] virtual std::optional<int>
    ProgramRunning(const std::wstring& path, unsigned long processId, ProgramRead read) = 0;
};

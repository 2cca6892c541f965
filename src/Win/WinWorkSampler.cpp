/*
 * Reads Windows counters for the wait's samplers. Network loads the interface library once, then
 * either reads again the interfaces that the last full reading counted (Quick) or reads the whole
 * table, which also renews that set and its hash. Processor reads idle and total times for each
 * logical processor, one group at a time, and falls back to the system total. UserPresence and
 * ProgramRunning create their helpers on first use and keep them; ProgramRunning starts over
 * whenever the path or the process id changes.
 */
#include "WinWorkSampler.h"

#include "DllEntry.h"

#include <winternl.h>

#include <algorithm>
#include <vector>

namespace {

std::uint64_t FileTimeValue(const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// Loopback, tunnels (a VPN's traffic is counted again on the adapter below it) and the
// filter layers stacked on an adapter would count bytes twice or count none of the network.
bool Counted(const MIB_IF_ROW2& row, bool hardwareOnly) {
    // An interface counts only when it is up and is not loopback, a tunnel or a filter; with
    // hardwareOnly it must also be marked as hardware.
    if (row.Type == IF_TYPE_SOFTWARE_LOOPBACK || row.Type == IF_TYPE_TUNNEL ||
        row.InterfaceAndOperStatusFlags.FilterInterface || row.OperStatus != IfOperStatusUp)
        return false;
    return !hardwareOnly || row.InterfaceAndOperStatusFlags.HardwareInterface;
}

} // namespace

std::optional<NetCounters> WinWorkSampler::Network(NetRead read) {
    if (!ipHelperTried_) {
        ipHelperTried_ = true;
        // Searched for only in System32. A failed load leaves all three entries null, and Network
        // then returns empty on every call.
        ipHelper_.reset(LoadLibraryExW(L"iphlpapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
        if (ipHelper_) {
            getTable_ =
                EntryAs<decltype(getTable_)>(GetProcAddress(ipHelper_.get(), "GetIfTable2"));
            getEntry_ =
                EntryAs<decltype(getEntry_)>(GetProcAddress(ipHelper_.get(), "GetIfEntry2"));
            freeTable_ =
                EntryAs<decltype(freeTable_)>(GetProcAddress(ipHelper_.get(), "FreeMibTable"));
        }
    }
    // GetIfEntry2 is optional: without it every reading is a full one.
    if (!getTable_ || !freeTable_)
        return std::nullopt;
    // Quick needs the set from an earlier full reading; when the quick read fails, a full reading
    // follows.
    if (read == NetRead::Quick && getEntry_ && !counted_.empty())
        if (std::optional<NetCounters> quick = ReadCountedInterfaces())
            return quick;
    return ReadAllInterfaces();
}

std::optional<NetCounters> WinWorkSampler::ReadCountedInterfaces() {
    NetCounters sum;
    // The hash is the last full reading's, because the set is unchanged as long as every interface
    // still counts.
    sum.interfaces = countedSet_;
    sum.up = static_cast<int>(counted_.size());
    for (const NET_LUID& luid : counted_) {
        MIB_IF_ROW2 row{};
        row.InterfaceLuid = luid;
        // One that went down or away: the full reading tells the set that is left.
        if (getEntry_(&row) != NO_ERROR || !Counted(row, hardwareOnly_))
            return std::nullopt;
        // Adds each interface's received and sent octets.
        sum.bytes += row.InOctets + row.OutOctets;
    }
    return sum;
}

std::optional<NetCounters> WinWorkSampler::ReadAllInterfaces() {
    // Cleared first, so a failed table read leaves no set and the next Quick request becomes a
    // full reading.
    counted_.clear();
    MIB_IF_TABLE2* table = nullptr;
    if (getTable_(&table) != NO_ERROR || !table)
        return std::nullopt;
    // Collects pointers into the table, which stay valid until freeTable_ below.
    const auto rows = [table](bool hardwareOnly) {
        std::vector<const MIB_IF_ROW2*> counted;
        for (ULONG i = 0; i < table->NumEntries; ++i)
            if (Counted(table->Table[i], hardwareOnly))
                counted.push_back(&table->Table[i]);
        return counted;
    };
    // A system that marks no adapter as hardware (virtual machines, Wine) counts the rest.
    hardwareOnly_ = true;
    // hardwareOnly_ remembers which rule found the set, so quick readings test interfaces by the
    // same rule.
    std::vector<const MIB_IF_ROW2*> counted = rows(true);
    if (counted.empty()) {
        hardwareOnly_ = false;
        counted = rows(false);
    }
    // Sorted by LUID, so the hash depends on which interfaces are counted and not on the table's
    // order.
    std::sort(counted.begin(), counted.end(), [](const MIB_IF_ROW2* a, const MIB_IF_ROW2* b) {
        return a->InterfaceLuid.Value < b->InterfaceLuid.Value;
    });
    NetCounters sum;
    // FNV-1a over the interfaces' identities.
    sum.interfaces = 1469598103934665603ULL;
    counted_.reserve(counted.size());
    for (const MIB_IF_ROW2* row : counted) {
        sum.bytes += row->InOctets + row->OutOctets;
        // Each LUID is XORed in and the result multiplied, wrapping modulo 2^64.
        sum.interfaces = (sum.interfaces ^ row->InterfaceLuid.Value) * 1099511628211ULL;
        counted_.push_back(row->InterfaceLuid);
    }
    // An empty set still succeeds, with zero bytes, up of zero and the hash's starting value.
    sum.up = static_cast<int>(counted.size());
    freeTable_(table);
    // Kept for quick readings, which report this hash unchanged.
    countedSet_ = sum.interfaces;
    return sum;
}

std::optional<CpuTimes> WinWorkSampler::Processor() {
    if (!processorTried_) {
        // Looked up once; either entry may be missing.
        processorTried_ = true;
        // Always mapped into every process.
        if (const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
            queryEx_ =
                EntryAs<QueryInformationEx>(GetProcAddress(ntdll, "NtQuerySystemInformationEx"));
            query_ = EntryAs<QueryInformation>(GetProcAddress(ntdll, "NtQuerySystemInformation"));
        }
    }
    CpuTimes times;
    const WORD groups = GetActiveProcessorGroupCount();
    std::vector<SYSTEM_PROCESSOR_PERFORMANCE_INFORMATION> group;
    // At least one group is read even when the count comes back as zero, and at least one
    // processor is read in each group.
    for (WORD g = 0; g < std::max<WORD>(groups, 1); ++g) {
        const DWORD count = std::max<DWORD>(GetActiveProcessorCount(g), 1);
        group.assign(count, {});
        const ULONG size = static_cast<ULONG>(group.size() * sizeof group[0]);
        ULONG got = 0;
        // The group number is the query's input buffer.
        USHORT number = g;
        // -1 marks the extended query as unavailable, so the fallback below can run.
        LONG status = queryEx_ ? queryEx_(SystemProcessorPerformanceInformation, &number,
                                          sizeof number, group.data(), size, &got)
                               : -1;
        // A system that reads only the caller's group that way: with one group, that is all.
        if (status < 0 && groups <= 1 && query_)
            status = query_(SystemProcessorPerformanceInformation, group.data(), size, &got);
        // If any group cannot be read, the answer becomes the system total, and groups already
        // read are dropped.
        if (status < 0 || got < sizeof group[0])
            return TotalProcessor();
        // Trims to the entries actually returned; a result smaller than one entry was already
        // rejected.
        group.resize(got / sizeof group[0]);
        // Each processor gives its idle time and, as total time, kernel plus user, so busy time is
        // total minus idle.
        for (const SYSTEM_PROCESSOR_PERFORMANCE_INFORMATION& p : group) {
            // Kernel time includes the idle time.
            times.processors.push_back(
                {static_cast<std::uint64_t>(p.IdleTime.QuadPart),
                 static_cast<std::uint64_t>(p.KernelTime.QuadPart + p.UserTime.QuadPart)});
        }
    }
    return times;
}

std::optional<CpuTimes> WinWorkSampler::TotalProcessor() {
    FILETIME idle{};
    FILETIME kernel{};
    FILETIME user{};
    // GetSystemTimes also counts idle time inside kernel time, so the single entry has the same
    // shape as the per-processor ones.
    if (!GetSystemTimes(&idle, &kernel, &user))
        return std::nullopt;
    // All processors as one: the total alone, where the processors cannot be read one by one.
    return CpuTimes{{{FileTimeValue(idle), FileTimeValue(kernel) + FileTimeValue(user)}}};
}

std::optional<Presence> WinWorkSampler::UserPresence() {
    // Created on the first reading and kept, so its controller state carries over between
    // readings.
    if (!presence_)
        presence_ = std::make_unique<WinPresence>();
    return presence_->Read();
}

std::optional<int> WinWorkSampler::ProgramRunning(const std::wstring& path, unsigned long processId,
                                                  ProgramRead read) {
    // A different path (ordinal comparison, ignoring case) or a different process id starts a new
    // watch with a fresh process table, which drops the handles held for the old program.
    if (!program_ || processId != processId_ ||
        CompareStringOrdinal(path.c_str(), static_cast<int>(path.size()), programPath_.c_str(),
                             static_cast<int>(programPath_.size()), TRUE) != CSTR_EQUAL) {
        programPath_ = path;
        processId_ = processId;
        processes_ = std::make_unique<WinProcessTable>();
        program_ = std::make_unique<ProgramWatch>(path, processId);
        // A new watch always takes a full look on its first call.
        read = ProgramRead::Full;
    }
    return program_->Look(*processes_, read == ProgramRead::Full);
}

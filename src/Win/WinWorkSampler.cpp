#include "WinWorkSampler.h"

#include "RunningPrograms.h"

#include "DllEntry.h"

#include <tlhelp32.h>

#include <algorithm>
#include <vector>

namespace {

std::uint64_t FileTimeValue(const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

bool SameText(const wchar_t* a, int aLength, const wchar_t* b, int bLength) {
    return CompareStringOrdinal(a, aLength, b, bLength, TRUE) == CSTR_EQUAL;
}

// Loopback, tunnels (a VPN's traffic is counted again on the adapter below it) and the
// filter layers stacked on an adapter would count bytes twice or count none of the network.
bool Counted(const MIB_IF_ROW2& row, bool hardwareOnly) {
    if (row.Type == IF_TYPE_SOFTWARE_LOOPBACK || row.Type == IF_TYPE_TUNNEL ||
        row.InterfaceAndOperStatusFlags.FilterInterface || row.OperStatus != IfOperStatusUp)
        return false;
    return !hardwareOnly || row.InterfaceAndOperStatusFlags.HardwareInterface;
}

} // namespace

std::optional<NetCounters> WinWorkSampler::Network(NetRead read) {
    if (!ipHelperTried_) {
        ipHelperTried_ = true;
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
    if (!getTable_ || !freeTable_)
        return std::nullopt;
    if (read == NetRead::Quick && getEntry_ && !counted_.empty())
        if (std::optional<NetCounters> quick = ReadCountedInterfaces())
            return quick;
    return ReadAllInterfaces();
}

std::optional<NetCounters> WinWorkSampler::ReadCountedInterfaces() {
    NetCounters sum;
    sum.interfaces = countedSet_;
    for (const NET_LUID& luid : counted_) {
        MIB_IF_ROW2 row{};
        row.InterfaceLuid = luid;
        // One that went down or away: the full reading tells the set that is left.
        if (getEntry_(&row) != NO_ERROR || !Counted(row, hardwareOnly_))
            return std::nullopt;
        sum.bytes += row.InOctets + row.OutOctets;
    }
    return sum;
}

std::optional<NetCounters> WinWorkSampler::ReadAllInterfaces() {
    counted_.clear();
    MIB_IF_TABLE2* table = nullptr;
    if (getTable_(&table) != NO_ERROR || !table)
        return std::nullopt;
    const auto rows = [table](bool hardwareOnly) {
        std::vector<const MIB_IF_ROW2*> counted;
        for (ULONG i = 0; i < table->NumEntries; ++i)
            if (Counted(table->Table[i], hardwareOnly))
                counted.push_back(&table->Table[i]);
        return counted;
    };
    // A system that marks no adapter as hardware (virtual machines, Wine) counts the rest.
    hardwareOnly_ = true;
    std::vector<const MIB_IF_ROW2*> counted = rows(true);
    if (counted.empty()) {
        hardwareOnly_ = false;
        counted = rows(false);
    }
    std::sort(counted.begin(), counted.end(), [](const MIB_IF_ROW2* a, const MIB_IF_ROW2* b) {
        return a->InterfaceLuid.Value < b->InterfaceLuid.Value;
    });
    NetCounters sum;
    // FNV-1a over the interfaces' identities.
    sum.interfaces = 1469598103934665603ULL;
    counted_.reserve(counted.size());
    for (const MIB_IF_ROW2* row : counted) {
        sum.bytes += row->InOctets + row->OutOctets;
        sum.interfaces = (sum.interfaces ^ row->InterfaceLuid.Value) * 1099511628211ULL;
        counted_.push_back(row->InterfaceLuid);
    }
    freeTable_(table);
    countedSet_ = sum.interfaces;
    return sum;
}

std::optional<CpuTimes> WinWorkSampler::Processor() {
    FILETIME idle{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetSystemTimes(&idle, &kernel, &user))
        return std::nullopt;
    // Kernel time includes the idle time.
    return CpuTimes{FileTimeValue(idle), FileTimeValue(kernel) + FileTimeValue(user)};
}

std::optional<std::int64_t> WinWorkSampler::MsSinceInput() {
    LASTINPUTINFO last{sizeof last, 0};
    if (!GetLastInputInfo(&last))
        return std::nullopt;
    // Both are 32-bit tick counts: the difference is right across their wrap.
    return static_cast<std::int64_t>(static_cast<DWORD>(GetTickCount() - last.dwTime));
}

std::optional<int> WinWorkSampler::ProgramRunning(const std::wstring& path,
                                                  unsigned long processId) {
    int running = 0;
    if (processId != 0) {
        if (processId_ != processId) {
            processId_ = processId;
            process_.reset(OpenProcess(SYNCHRONIZE, FALSE, processId));
        }
        if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT)
            ++running;
    }
    if (path.empty())
        return running;
    if (!SameText(heldPath_.c_str(), static_cast<int>(heldPath_.size()), path.c_str(),
                  static_cast<int>(path.size()))) {
        held_.clear();
        heldPath_ = path;
    }
    std::erase_if(held_, [](const HeldProcess& p) {
        return WaitForSingleObject(p.Handle.get(), 0) != WAIT_TIMEOUT;
    });
    // While one of them runs the program runs; others started meanwhile are found once the held
    // ones have ended, so the wait still ends after the last.
    if (!held_.empty()) {
        for (const HeldProcess& p : held_)
            if (running == 0 || p.Id != processId)
                ++running;
        return running;
    }
    const UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return std::nullopt;
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        // Only the same file name can be the program.
        if (!SameText(entry.szExeFile, -1, name.c_str(), static_cast<int>(name.size())))
            continue;
        const std::wstring image = ImagePath(entry.th32ProcessID);
        if (image.empty() || !SameText(image.c_str(), static_cast<int>(image.size()), path.c_str(),
                                       static_cast<int>(path.size())))
            continue;
        UniqueKernelHandle handle(OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID));
        // Ended since the snapshot, or still listed while another holds it: not running.
        if (!handle || WaitForSingleObject(handle.get(), 0) != WAIT_TIMEOUT)
            continue;
        held_.push_back({entry.th32ProcessID, std::move(handle)});
        // The process chosen by id is counted already.
        if (running == 0 || entry.th32ProcessID != processId)
            ++running;
    }
    return running;
}

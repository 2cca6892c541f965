/*
 * Lists the system's processes from one NtQuerySystemInformation snapshot and keeps handles to
 * chosen ones so that their ids cannot pass to new processes while they run. List looks the query
 * up once, reuses one buffer that only grows, and walks the chained records. Hold opens a listed
 * process, checks that it still runs and has the same start time, and adds it to held_. Ended
 * gives a held process's exit time and drops it, and Release drops a hold without asking. Times
 * are 100-nanosecond counts joined into one 64-bit value.
 */
#include "WinProcessTable.h"

#include "DllEntry.h"

#include <algorithm>

namespace {

// The query's status for a buffer that is too small; only this failure is retried.
constexpr NTSTATUS InfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);

// Joins the two 32-bit halves into one count: high 1 and low 5 give 4294967301.
std::uint64_t FileTimeValue(const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

} // namespace

std::optional<std::vector<ProcessEntry>> WinProcessTable::List() {
    // Looked up once: if the export is missing, query_ stays null and every later call returns
    // empty at once.
    if (!queryTried_) {
        queryTried_ = true;
        // Always mapped into every process.
        if (const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll"))
            query_ = EntryAs<QueryInformation>(GetProcAddress(ntdll, "NtQuerySystemInformation"));
    }
    if (!query_)
        return std::nullopt;
    // The first call starts at 256 KiB; later calls keep whatever size an earlier one grew to.
    if (buffer_.empty())
        buffer_.resize(256 * 1024);
    // At most five tries, 0 to 4; a status of zero or more is success.
    for (int tries = 0;; ++tries) {
        ULONG needed = 0;
        const NTSTATUS status = query_(SystemProcessInformation, buffer_.data(),
                                       static_cast<ULONG>(buffer_.size()), &needed);
        if (status >= 0)
            break;
        // Processes started meanwhile: room for them and some more.
        if (status != InfoLengthMismatch || tries == 4)
            return std::nullopt;
        // Grows to the larger of the reported need and the current size, plus 64 KiB: a need of
        // 300000 bytes with a 262144-byte buffer becomes 365536.
        buffer_.resize(std::max<std::size_t>(needed, buffer_.size()) + 64 * 1024);
    }
    std::vector<ProcessEntry> all;
    // Records are chained by NextEntryOffset from the start of the buffer. The first record is
    // always read, so a successful answer holds at least one entry.
    for (std::size_t at = 0;;) {
        const auto* p = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buffer_.data() + at);
        ProcessEntry entry;
        // Ids are pointer-sized fields in the record, narrowed to unsigned long.
        entry.id = static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(p->UniqueProcessId));
        entry.parentId = static_cast<unsigned long>(
            reinterpret_cast<ULONG_PTR>(p->InheritedFromUniqueProcessId));
        if (p->ImageName.Buffer)
            entry.name.assign(p->ImageName.Buffer, p->ImageName.Length / sizeof(wchar_t));
        entry.created = static_cast<std::uint64_t>(p->CreateTime.QuadPart);
        all.push_back(std::move(entry));
        // Stops at the last record, or where the next offset would reach the end of the buffer.
        if (p->NextEntryOffset == 0 || at + p->NextEntryOffset >= buffer_.size())
            break;
        at += p->NextEntryOffset;
    }
    return all;
}

std::optional<std::uint64_t> WinProcessTable::Hold(unsigned long id, std::uint64_t created) {
    // Asks for wait and limited query rights. If that is refused, the wait right alone still shows
    // whether the process runs, but then its start time cannot be read.
    UniqueKernelHandle handle(
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!handle)
        handle.reset(OpenProcess(SYNCHRONIZE, FALSE, id));
    // Ended since the listing, or still listed while another holds it: not running.
    if (!handle || WaitForSingleObject(handle.get(), 0) != WAIT_TIMEOUT)
        return std::nullopt;
    FILETIME start{};
    FILETIME exit{};
    FILETIME kernel{};
    FILETIME user{};
    // Defaults to the listed time, so when the times cannot be read the check below passes.
    std::uint64_t started = created;
    if (GetProcessTimes(handle.get(), &start, &exit, &kernel, &user))
        started = FileTimeValue(start);
    // The id passed to a process started after the listing.
    if (created != 0 && started != created)
        return std::nullopt;
    // Drops any earlier hold on the same id, so held_ keeps one entry per id.
    Release(id);
    held_.push_back({id, std::move(handle)});
    return started;
}

std::optional<std::uint64_t> WinProcessTable::Ended(unsigned long id) {
    const auto it =
        std::find_if(held_.begin(), held_.end(), [id](const Held& h) { return h.id == id; });
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // An id that is not held counts as ended now.
    if (it == held_.end())
        return FileTimeValue(now);
    // Still running: nothing to report, and the hold stays.
    if (WaitForSingleObject(it->handle.get(), 0) == WAIT_TIMEOUT)
        return std::nullopt;
    FILETIME start{};
    FILETIME exit{};
    FILETIME kernel{};
    FILETIME user{};
    // The exit time from the process, or the current time when it cannot be read.
    const std::uint64_t ended = GetProcessTimes(it->handle.get(), &start, &exit, &kernel, &user)
                                    ? FileTimeValue(exit)
                                    : FileTimeValue(now);
    // Reporting the end releases the handle, so a second call for the same id returns the current
    // time.
    held_.erase(it);
    return ended;
}

void WinProcessTable::Release(unsigned long id) {
    std::erase_if(held_, [id](const Held& h) { return h.id == id; });
}

// Ordinal comparison that ignores case and applies no locale rules.
bool WinProcessTable::SameName(const std::wstring& a, const std::wstring& b) const {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

#include "ProgramWatch.h"

#include <algorithm>

ProgramWatch::ProgramWatch(const std::wstring& path, unsigned long processId)
    : processId_(processId) {
    if (processId_ == 0) {
        const std::size_t slash = path.find_last_of(L"\\/");
        name_ = slash == std::wstring::npos ? path : path.substr(slash + 1);
    }
}

int ProgramWatch::Running() const {
    return static_cast<int>(
        std::count_if(known_.begin(), known_.end(), [](const Known& k) { return !k.ended; }));
}

bool ProgramWatch::Belongs(const ProcessEntry& entry, IProcessTable& table) const {
    if (processId_ != 0 ? !chosenSeen_ && entry.id == processId_
                        : !name_.empty() && table.SameName(entry.name, name_))
        return true;
    // Started by one of the program's processes while it ran: an id that passed to another
    // process is not its parent, since that process started later.
    return std::any_of(known_.begin(), known_.end(), [&entry](const Known& k) {
        return k.id == entry.parentId && entry.created >= k.created &&
               (!k.ended || entry.created <= *k.ended);
    });
}

std::optional<int> ProgramWatch::Look(IProcessTable& table, bool full) {
    for (Known& k : known_)
        if (!k.ended)
            k.ended = table.Ended(k.id);
    const int held = Running();
    if (!full)
        return held;
    std::optional<std::vector<ProcessEntry>> listed = table.List();
    if (!listed)
        return held > 0 ? std::optional(held) : std::nullopt;
    std::vector<ProcessEntry>& all = *listed;
    // Parents before the processes they started, so that a chain is found in one pass.
    std::stable_sort(all.begin(), all.end(), [](const ProcessEntry& a, const ProcessEntry& b) {
        return a.created < b.created;
    });
    for (bool found = true; found;) {
        found = false;
        for (ProcessEntry& entry : all) {
            const bool known = std::any_of(known_.begin(), known_.end(), [&entry](const Known& k) {
                return k.id == entry.id && !k.ended;
            });
            if (known || entry.id == 0)
                continue;
            // A listing that does not tell when a process started: its own handle does.
            if (entry.created == 0) {
                const bool candidate =
                    Belongs(entry, table) ||
                    std::any_of(known_.begin(), known_.end(),
                                [&entry](const Known& k) { return k.id == entry.parentId; });
                if (!candidate)
                    continue;
                const std::optional<std::uint64_t> created = table.Hold(entry.id, 0);
                if (!created)
                    continue;
                entry.created = *created;
                if (!Belongs(entry, table)) {
                    table.Release(entry.id);
                    continue;
                }
                known_.push_back({entry.id, *created, std::nullopt});
            } else {
                if (!Belongs(entry, table))
                    continue;
                // Ended since the listing, or still listed while another holds it: not running.
                const std::optional<std::uint64_t> created = table.Hold(entry.id, entry.created);
                if (!created)
                    continue;
                known_.push_back({entry.id, *created, std::nullopt});
            }
            if (entry.id == processId_)
                chosenSeen_ = true;
            found = true;
        }
    }
    // The chosen process is taken at the first listing only: later its id may be another's.
    if (processId_ != 0)
        chosenSeen_ = true;
    // Whatever an ended process started and still runs is held now.
    std::erase_if(known_, [](const Known& k) { return k.ended.has_value(); });
    return Running();
}

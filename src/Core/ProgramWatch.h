#pragma once
// Which processes are the program a wait is for: those of its file name from any folder
// (updaters start the new version from another folder), or the one process chosen by its id,
// and every process any of them starts. Process ids pass to new processes, so a process is
// known by its id and creation time, and held open while it runs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One process as a listing of all of them shows it.
struct ProcessEntry {
    unsigned long id = 0;
    unsigned long parentId = 0;
    // The file name of its program, without the folder.
    std::wstring name;
    // When it started, in the system's time units; 0 when the listing does not say.
    std::uint64_t created = 0;
};

// What the wait asks of the system; Windows answers in the program, tests script it.
class IProcessTable {
public:
    virtual ~IProcessTable() = default;
    // Every process now; empty when the listing failed.
    [[nodiscard]] virtual std::optional<std::vector<ProcessEntry>> List() = 0;
    // Opens the process so that its id stays its own; gives its creation time, or nothing when
    // it cannot be opened, has ended, or is not the one listed (`created`, when not 0).
    [[nodiscard]] virtual std::optional<std::uint64_t> Hold(unsigned long id,
                                                            std::uint64_t created) = 0;
    // A held process that ended gives its exit time and is let go; nothing while it runs.
    [[nodiscard]] virtual std::optional<std::uint64_t> Ended(unsigned long id) = 0;
    // Lets go of a held process that turned out not to be the program's.
    virtual void Release(unsigned long id) = 0;
    // File names as the system compares them.
    [[nodiscard]] virtual bool SameName(const std::wstring& a, const std::wstring& b) const = 0;
};

class ProgramWatch {
public:
    // By file name when `processId` is 0, else that process alone (the path then only names it).
    ProgramWatch(const std::wstring& path, unsigned long processId);

    // How many of the program's processes run, or nothing when that cannot be told. A quick look
    // checks the held processes; a full one lists every process.
    [[nodiscard]] std::optional<int> Look(IProcessTable& table, bool full);

private:
    struct Known {
        unsigned long id = 0;
        std::uint64_t created = 0;
        // Empty while it runs and is held.
        std::optional<std::uint64_t> ended;
    };
    // A process the listing shows that belongs to the program: its own, or started by one of
    // the program's while that one ran.
    [[nodiscard]] bool Belongs(const ProcessEntry& entry, IProcessTable& table) const;
    [[nodiscard]] int Running() const;

    std::wstring name_;
    unsigned long processId_ = 0;
    // The chosen process was looked for: a later one with its id is another process.
    bool chosenSeen_ = false;
    std::vector<Known> known_;
};

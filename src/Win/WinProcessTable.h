#pragma once
// The processes of the system for a program wait: listed with their parents and start times,
// and held open while they run so that their ids stay theirs.
#include "Handles.h"
#include "ProgramWatch.h"

#include <windows.h>
#include <winternl.h>

#include <cstddef>
#include <vector>

class WinProcessTable final : public IProcessTable {
public:
    std::optional<std::vector<ProcessEntry>> List() override;
    std::optional<std::uint64_t> Hold(unsigned long id, std::uint64_t created) override;
    std::optional<std::uint64_t> Ended(unsigned long id) override;
    void Release(unsigned long id) override;
    bool SameName(const std::wstring& a, const std::wstring& b) const override;

private:
    using QueryInformation = NTSTATUS(NTAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);
    QueryInformation query_ = nullptr;
    bool queryTried_ = false;
    // Kept between listings: it grows to what the system needs once.
    std::vector<std::byte> buffer_;
    struct Held {
        unsigned long id = 0;
        UniqueKernelHandle handle;
    };
    std::vector<Held> held_;
};

/*
 * Lists the programs that other processes run, one entry per executable path with windowed ones
 * first, and gives a program's icon. ListRunningPrograms takes a process snapshot and skips this
 * process and those without a readable image path. It marks the processes that own a visible,
 * unowned top-level window, then hands the list to ProgramList to merge and sort.
 */
#include "RunningPrograms.h"

#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <set>

namespace {

bool LessNoCase(const std::wstring& a, const std::wstring& b) {
    // An ordinal comparison that ignores case, so the order does not depend on the user's locale.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
}

bool SameNoCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The processes that show a window of their own: visible, top-level and unowned.
std::set<DWORD> WindowedProcesses() {
    std::set<DWORD> ids;
    EnumWindows(
        [](HWND hwnd, LPARAM list) -> BOOL {
            // A process with several such windows adds its id several times; the set keeps it
            // once.
            if (IsWindowVisible(hwnd) && !GetWindow(hwnd, GW_OWNER)) {
                DWORD id = 0;
                GetWindowThreadProcessId(hwnd, &id);
                reinterpret_cast<std::set<DWORD>*>(list)->insert(id);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ids));
    return ids;
}

std::wstring FileName(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

} // namespace

std::wstring ImagePath(DWORD processId) {
    UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return {};
    // Starts at MAX_PATH and grows fourfold on each short buffer, 260, then 1040, then 4160
    // characters, over three tries.
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto size = static_cast<DWORD>(path.size());
        // On success size is the length without the null, so the resize trims the buffer to the
        // path.
        if (QueryFullProcessImageNameW(process.get(), 0, path.data(), &size)) {
            path.resize(size);
            return path;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return {};
        path.resize(path.size() * 4);
    }
    return {};
}

std::vector<RunningProgram> ProgramList(std::vector<RunningProgram> found) {
    std::vector<RunningProgram> list;
    for (RunningProgram& program : found) {
        // Paths are compared ignoring case, so processes of one program file merge. The first
        // keeps its place and is marked windowed if any of them is.
        const auto same = std::find_if(list.begin(), list.end(), [&](const RunningProgram& p) {
            return SameNoCase(p.Path, program.Path);
        });
        if (same == list.end())
            list.push_back(std::move(program));
        else
            same->Windowed = same->Windowed || program.Windowed;
    }
    // Windowed entries come before the others, then entries sort by file name and then by full
    // path, all ignoring case. The sort is stable, so equal entries keep their merge order.
    std::stable_sort(list.begin(), list.end(),
                     [](const RunningProgram& a, const RunningProgram& b) {
                         if (a.Windowed != b.Windowed)
                             return a.Windowed;
                         if (!SameNoCase(a.Name, b.Name))
                             return LessNoCase(a.Name, b.Name);
                         return LessNoCase(a.Path, b.Path);
                     });
    return list;
}

std::vector<RunningProgram> ListRunningPrograms() {
    UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return {};
    const std::set<DWORD> windowed = WindowedProcesses();
    const DWORD self = GetCurrentProcessId();
    std::vector<RunningProgram> found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        // Process id 0 is the system idle process, which has no image to list.
        if (entry.th32ProcessID == self || entry.th32ProcessID == 0)
            continue;
        // Processes of other users or the system itself give no path: nothing to wait for.
        std::wstring path = ImagePath(entry.th32ProcessID);
        if (path.empty())
            continue;
        std::wstring name = FileName(path);
        found.push_back(
            {std::move(path), std::move(name), windowed.count(entry.th32ProcessID) > 0});
    }
    return ProgramList(std::move(found));
}

UniqueIcon ProgramIcon(const std::wstring& path, int size) {
    HICON icon = nullptr;
    const auto side = static_cast<UINT>(size);
    // Any result other than S_OK with an icon falls back to the system's application icon.
    if (SHDefExtractIconW(path.c_str(), 0, 0, &icon, nullptr, side) == S_OK && icon)
        return UniqueIcon(icon);
    // Shared and not ours to destroy: a copy is.
    return UniqueIcon(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
}

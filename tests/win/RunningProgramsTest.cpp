// The list of running programs to wait for: one entry per program file, windowed ones first.
#include "RunningPrograms.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

TEST(RunningPrograms, OneEntryPerProgramWindowedFirstThenByName) {
    const std::vector<RunningProgram> found = {
        {L"C:\\Tools\\zip.exe", L"zip.exe", false},
        {L"C:\\Apps\\Editor.exe", L"Editor.exe", false},
        {L"C:\\Games\\Steam.exe", L"Steam.exe", true},
        {L"c:\\apps\\editor.exe", L"editor.exe", true}, // the same file: windowed counts
        {L"C:\\Other\\zip.exe", L"zip.exe", false},
        {L"C:\\Tools\\zip.exe", L"zip.exe", false},
        {L"C:\\Tools\\agent.exe", L"agent.exe", false},
    };
    const std::vector<std::pair<std::wstring, bool>> expected = {
        {L"C:\\Apps\\Editor.exe", true},  {L"C:\\Games\\Steam.exe", true},
        {L"C:\\Tools\\agent.exe", false}, {L"C:\\Other\\zip.exe", false},
        {L"C:\\Tools\\zip.exe", false},
    };
    std::vector<std::pair<std::wstring, bool>> listed;
    for (const RunningProgram& p : ProgramList(found))
        listed.emplace_back(p.Path, p.Windowed);
    EXPECT_EQ(listed, expected);
}

// Two copies of a real program, one with a window and one hidden, show as one windowed entry
// with the program's full path; the listing process is not in it.
TEST(RunningPrograms, ListsARealProgramOnceByItsFullPath) {
    wchar_t system[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    const std::wstring notepad = std::wstring(system) + L"\\notepad.exe";
    std::vector<PROCESS_INFORMATION> started;
    for (const WORD show : {WORD{SW_HIDE}, WORD{SW_SHOWNOACTIVATE}}) {
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = show;
        PROCESS_INFORMATION pi{};
        std::wstring command = L"\"" + notepad + L"\"";
        ASSERT_TRUE(CreateProcessW(notepad.c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, &si, &pi));
        started.push_back(pi);
        WaitForInputIdle(pi.hProcess, 10000);
    }

    std::vector<RunningProgram> list;
    const auto isNotepad = [&](const RunningProgram& p) { return SamePath(p.Path, notepad); };
    // A window may show a moment after the program is idle.
    for (int attempt = 0; attempt < 50; ++attempt) {
        list = ListRunningPrograms();
        const auto it = std::find_if(list.begin(), list.end(), isNotepad);
        if (it != list.end() && it->Windowed)
            break;
        Sleep(100);
    }
    for (const PROCESS_INFORMATION& pi : started) {
        TerminateProcess(pi.hProcess, 0);
        WaitForSingleObject(pi.hProcess, 5000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }

    EXPECT_EQ(std::count_if(list.begin(), list.end(), isNotepad), 1);
    const auto it = std::find_if(list.begin(), list.end(), isNotepad);
    ASSERT_NE(it, list.end());
    EXPECT_TRUE(it->Windowed);
    EXPECT_EQ(it->Name, L"notepad.exe");
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    EXPECT_TRUE(std::none_of(list.begin(), list.end(),
                             [&](const RunningProgram& p) { return SamePath(p.Path, self); }));
    EXPECT_TRUE(ProgramIcon(notepad, 32)) << "an icon for the list";
}

} // namespace

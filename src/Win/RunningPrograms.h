#pragma once
// The programs running in the user's session, for choosing one to wait for.
#include "Handles.h"

#include <windows.h>

#include <string>
#include <vector>

struct RunningProgram {
    std::wstring Path; // full path of its program file
    std::wstring Name; // the file name, as the list shows it
    // One of its processes has a visible top-level window of its own.
    bool Windowed = false;
};

// The running programs other than this process, one entry per program file: windowed ones
// first, then by name.
[[nodiscard]] std::vector<RunningProgram> ListRunningPrograms();

// What a snapshot found, as the list shows it: one entry per path (letter case aside), windowed
// when any of its processes is, windowed ones first, each part ordered by name.
[[nodiscard]] std::vector<RunningProgram> ProgramList(std::vector<RunningProgram> found);

// The full path of the program file of the process `processId`; empty when it cannot be read.
[[nodiscard]] std::wstring ImagePath(DWORD processId);

// The program file's icon at `size` pixels; the system's program icon when the file has none.
[[nodiscard]] UniqueIcon ProgramIcon(const std::wstring& path, int size);

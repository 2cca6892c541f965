// Stands for a program run before an action: "e2e_first.exe <exit code> <milliseconds> [words]"
// writes "started", the folder it runs in and its arguments to first.log in that folder, waits,
// writes "ended" and ends with the code.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    const int code = argc > 1 ? _wtoi(argv[1]) : 0;
    const DWORD ms = argc > 2 ? static_cast<DWORD>(_wtoi(argv[2])) : 0;
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    FILE* log = _wfopen(L"first.log", L"a");
    if (!log)
        return 100;
    std::fwprintf(log, L"started in %ls with", folder);
    for (int i = 1; i < argc; ++i)
        std::fwprintf(log, L" [%ls]", argv[i]);
    std::fwprintf(log, L"\n");
    std::fclose(log);
    Sleep(ms);
    log = _wfopen(L"first.log", L"a");
    if (log) {
        std::fwprintf(log, L"ended\n");
        std::fclose(log);
    }
    return code;
}

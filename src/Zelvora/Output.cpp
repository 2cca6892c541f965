#include "Output.h"

#include "Branding.h"
#include "CodePageText.h"

#include <windows.h>

namespace {

// Whether `out` is the pipe of zelvora.com beside this program, which takes UTF-8 and passes the
// text on as its console wants it.
bool IsCompanionPipe(HANDLE out) {
    ULONG pid = 0;
    if (!GetNamedPipeServerProcessId(out, &pid) || pid == 0)
        return false;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return false;
    std::wstring server(MAX_PATH * 4, L'\0');
    DWORD serverLength = static_cast<DWORD>(server.size());
    const bool named = QueryFullProcessImageNameW(process, 0, server.data(), &serverLength);
    CloseHandle(process);
    std::wstring own(server.size(), L'\0');
    const DWORD ownLength = GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
    if (!named || ownLength < 4 || ownLength >= own.size() || serverLength != ownLength)
        return false;
    own.replace(ownLength - 3, 3, L"com");
    return CompareStringOrdinal(server.data(), static_cast<int>(serverLength), own.data(),
                                static_cast<int>(ownLength), TRUE) == CSTR_EQUAL;
}

// The output code page of the console this program was started from: the program has none of
// its own, so it looks at its parent's for a moment.
UINT StarterCodePage() {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    UINT codePage = CP_UTF8;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        codePage = ConsoleTextCodePage();
        FreeConsole();
    }
    // Attaching may point the standard handles at the console: the redirection stays.
    SetStdHandle(STD_INPUT_HANDLE, in);
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    SetStdHandle(STD_ERROR_HANDLE, err);
    return codePage;
}

} // namespace

void Say(const std::wstring& text, bool isError) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const DWORD type = out && out != INVALID_HANDLE_VALUE ? GetFileType(out) : FILE_TYPE_UNKNOWN;
    // A console handle is no use to a program with no console of its own: a box then.
    if (type != FILE_TYPE_PIPE && type != FILE_TYPE_DISK) {
        MessageBoxW(nullptr, text.c_str(), Branding::ProductName,
                    isError ? MB_ICONERROR : MB_ICONINFORMATION);
        return;
    }
    std::wstring line = text;
    if (line.empty() || line.back() != L'\n')
        line += L"\r\n";
    const UINT codePage =
        type == FILE_TYPE_PIPE && IsCompanionPipe(out) ? CP_UTF8 : StarterCodePage();
    (void)WriteInCodePage(out, codePage, line.data(), static_cast<DWORD>(line.size()));
}

// zelvora.com: what a Command Prompt or PowerShell runs for "zelvora" (.COM comes before .EXE).
// It runs zelvora.exe beside it with the same arguments, passes its text to this console and
// gives back its exit code once the work is done. No C run time: only kernel32.
#include "CodePageText.h"

#include <windows.h>

namespace {

constexpr DWORD PathUnits = 32768;
// The program says at most a screenful; its pipe holds all of it, so it never waits on us.
constexpr DWORD PipeBytes = 1 << 17;

wchar_t program[PathUnits];
wchar_t commandLine[PathUnits + 8];
char text[PipeBytes];
wchar_t wide[PipeBytes];

DWORD Length(const wchar_t* s) {
    DWORD n = 0;
    while (s[n])
        ++n;
    return n;
}

// After the program name, as the command line splits it: quoted, or up to white space.
const wchar_t* Arguments(const wchar_t* s) {
    bool quoted = false;
    while (*s && (quoted || (*s != L' ' && *s != L'\t'))) {
        if (*s == L'"')
            quoted = !quoted;
        ++s;
    }
    return s;
}

// The program's text comes in UTF-8. A console window takes it as Unicode, whatever its code
// page; a pipe or file gets the console's code page, which PowerShell and others decode it with.
void Put(const char* bytes, DWORD size) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const int units = MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(size), wide,
                                          static_cast<int>(PipeBytes));
    if (units <= 0)
        return;
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode)) {
        DWORD done = 0;
        WriteConsoleW(out, wide, static_cast<DWORD>(units), &done, nullptr);
    } else {
        (void)WriteInCodePage(out, ConsoleTextCodePage(), wide, static_cast<DWORD>(units));
    }
}

void Fail(const char* message) {
    DWORD size = 0;
    while (message[size])
        ++size;
    Put(message, size);
}

bool IsBlank(wchar_t c) {
    return c <= L' ';
}

// Whether the arguments only start the program, as zelvora.exe reads them: none, or a first
// argument (quotes removed) of "/AUTO" in any case. Such a start has no answer to wait for.
bool OnlyStarts(const wchar_t* s) {
    while (*s && IsBlank(*s))
        ++s;
    if (!*s)
        return true;
    constexpr wchar_t Auto[] = L"/AUTO";
    constexpr DWORD AutoLength = sizeof(Auto) / sizeof(Auto[0]) - 1;
    DWORD matched = 0;
    bool quoted = false;
    for (; *s && (quoted || !IsBlank(*s)); ++s) {
        if (*s == L'"') {
            quoted = !quoted;
            continue;
        }
        wchar_t c = *s;
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
        if (matched >= AutoLength || c != Auto[matched])
            return false;
        ++matched;
    }
    return matched == AutoLength;
}

// A start without a command: the program becomes the tray copy or shows the running one, and
// the prompt comes back at once instead of for the life of the tray program.
DWORD Start() {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        Fail("zelvora.exe could not be started.\r\n");
        return 4;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

DWORD Run() {
    const DWORD length = GetModuleFileNameW(nullptr, program, PathUnits);
    if (length < 4 || length >= PathUnits || program[length - 4] != L'.')
        return 4;
    program[length - 3] = L'e';
    program[length - 2] = L'x';
    program[length - 1] = L'e';

    DWORD at = 0;
    commandLine[at++] = L'"';
    for (DWORD i = 0; i < length; ++i)
        commandLine[at++] = program[i];
    commandLine[at++] = L'"';
    const wchar_t* rest = Arguments(GetCommandLineW());
    const DWORD restLength = Length(rest);
    if (at + restLength >= PathUnits)
        return 2;
    for (DWORD i = 0; i <= restLength; ++i)
        commandLine[at + i] = rest[i];
    if (OnlyStarts(rest))
        return Start();

    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, PipeBytes))
        return 4;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        Fail("zelvora.exe could not be started.\r\n");
        return 4;
    }
    CloseHandle(writeEnd);
    CloseHandle(process.hThread);
    // The program's end, not the pipe's: a copy it starts for the tray must not hold us.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 4;
    GetExitCodeProcess(process.hProcess, &code);
    DWORD size = 0;
    DWORD available = 0;
    while (size < PipeBytes && PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) &&
           available > 0) {
        DWORD got = 0;
        if (!ReadFile(readEnd, text + size, PipeBytes - size, &got, nullptr) || got == 0)
            break;
        size += got;
    }
    if (size > 0)
        Put(text, size);
    return code;
}

} // namespace

// Without the run time the compiler may still call these for a structure or a loop; volatile
// keeps them from turning back into calls to themselves.
extern "C" void* memset(void* to, int value, size_t size) {
    auto* p = static_cast<volatile unsigned char*>(to);
    while (size--)
        *p++ = static_cast<unsigned char>(value);
    return to;
}

extern "C" void* memcpy(void* to, const void* from, size_t size) {
    auto* p = static_cast<volatile unsigned char*>(to);
    const auto* q = static_cast<const volatile unsigned char*>(from);
    while (size--)
        *p++ = *q++;
    return to;
}

extern "C" void ConsoleMain() {
    ExitProcess(Run());
}

/*
 * Drives the program from outside, as a separate process: it starts the program directly or
 * through cmd, finds its windows by enumerating top-level and child windows, and reads control
 * text with WM_GETTEXT. It works common controls through RemoteBuffer, and reads and writes the
 * current user's registry values and the settings file. WaitUntil is the shared polling loop
 * behind FindOptionsWindow and WaitForTopLevel. A RemoteBuffer is created first, filled, and its
 * address is passed to SendMessageW. It is freed when it leaves scope, which happens after the
 * synchronous message has returned.
 */
#include "E2eDriver.h"

#include <commctrl.h>
#include <shlobj.h>

#include <fstream>
#include <string>
#include <iterator>
#include <thread>
#include <vector>

// Keeps the module path up to and including its last separator. With no separator, npos + 1 wraps
// to 0 and only the bare file name is left.
std::wstring ZelvoraExe() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path);
    dir.resize(dir.find_last_of(L"\\/") + 1);
    return dir + L"zelvora.exe";
}

// The path is quoted so that spaces in it survive. If CreateProcessW fails, process_ stays null
// and pid_ stays 0, so WaitForExit returns nothing and Kill does nothing.
ZelvoraProcess::ZelvoraProcess(const std::wstring& arguments, const std::wstring& exe) {
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        process_ = pi.hProcess;
        pid_ = pi.dwProcessId;
        // Waits up to 10 s for the program to reach its message loop, so its windows can be looked
        // for right away.
        WaitForInputIdle(process_, 10000);
    }
}

// Ending the object also ends any copy still running, so a test that stops early leaves no process
// holding windows or hotkeys.
ZelvoraProcess::~ZelvoraProcess() {
    Kill();
    if (process_)
        CloseHandle(process_);
}

// A null handle and a timeout both give nothing. A timeout of 0 turns the call into a plain poll.
std::optional<DWORD> ProcessExitCode(HANDLE process, std::chrono::milliseconds timeout) {
    if (!process ||
        WaitForSingleObject(process, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
}

std::optional<DWORD> ZelvoraProcess::WaitForExit(std::chrono::milliseconds timeout) {
    return ProcessExitCode(process_, timeout);
}

void ZelvoraProcess::Kill() {
    // A zero wait that times out means the process is still alive. Only then is it terminated with
    // code 99, and then waited on for up to 5 s so later checks see it gone.
    if (process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 5000);
    }
}

namespace {

// Runs cmd with stdout and stderr sent into an anonymous pipe with a 131072-byte (1 << 17) buffer.
// The output is collected only after cmd has ended or been terminated.
ConsoleRun TypeInCommandPrompt(const std::wstring& arguments, std::chrono::milliseconds timeout,
                               const std::wstring& folder) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ConsoleRun run;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 17))
        return run;
    // Only the write end is inherited by cmd.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    std::wstring commandLine = L"cmd /c zelvora " + arguments;
    PROCESS_INFORMATION pi{};
    const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, folder.c_str(), &si, &pi);
    // Once cmd has started, the parent's copy of the write end is closed, so only the child holds
    // it.
    CloseHandle(writeEnd);
    if (started) {
        CloseHandle(pi.hThread);
        run.exitCode = ProcessExitCode(pi.hProcess, timeout);
        // A cmd still running at the timeout is terminated with 99, and exitCode stays empty.
        if (!run.exitCode)
            TerminateProcess(pi.hProcess, 99);
        CloseHandle(pi.hProcess);
        char buffer[4096];
        DWORD available = 0;
        DWORD got = 0;
        // The pipe is peeked before each ReadFile, so the loop ends as soon as the pipe is empty
        // instead of blocking on a read.
        while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available &&
               ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got)
            run.text.append(buffer, got);
    }
    CloseHandle(readEnd);
    return run;
}

} // namespace

// An empty folder becomes the program's own directory. Here resize drops the trailing separator,
// unlike in ZelvoraExe.
ConsoleRun RunInCommandPrompt(const std::wstring& arguments, std::chrono::milliseconds timeout,
                              const std::wstring& in) {
    std::wstring folder = in;
    if (folder.empty()) {
        folder = ZelvoraExe();
        folder.resize(folder.find_last_of(L"\\/"));
    }
    ConsoleRun run = TypeInCommandPrompt(arguments, timeout, folder);
    // Wine's cmd has once answered that it could not find the program in its own folder while
    // other programs started beside it (exit 9009, "Can't recognize"): typed again, it runs.
    constexpr DWORD CommandNotFound = 9009;
    // Comparing an empty optional with 9009 is false, so a run that timed out is not retried.
    if (run.exitCode == CommandNotFound) {
        std::this_thread::sleep_for(500ms);
        run = TypeInCommandPrompt(arguments, timeout, folder);
    }
    return run;
}

// The condition is tested before the deadline is checked, so even a zero timeout tests it once.
// The steady clock is not moved by changes to the system time, so a shifted wall clock does not
// move the deadline.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(50ms);
    }
}

HWND FindOptionsWindow(std::chrono::milliseconds timeout) {
    HWND found = nullptr;
    // Matches on class and title in any process, not only the started copy.
    WaitUntil([&] { return (found = FindWindowW(L"TformOption", L"Zelvora")) != nullptr; },
              timeout);
    return found;
}

namespace {

// className null means any class; found stays null when nothing matches.
struct ChildSearch {
    const std::wstring* text;
    const wchar_t* className;
    HWND found;
};

// EnumChildWindows visits nested descendants too. Returning FALSE stops at the first match, and
// the class is compared case-insensitively.
BOOL CALLBACK MatchChild(HWND hwnd, LPARAM param) {
    auto& s = *reinterpret_cast<ChildSearch*>(param);
    wchar_t cls[128] = {};
    GetClassNameW(hwnd, cls, 128);
    if (WindowText(hwnd) == *s.text && (!s.className || _wcsicmp(cls, s.className) == 0)) {
        s.found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Visible or not, the top-level windows of a process with a class.
struct TopLevelSearch {
    DWORD pid;
    const wchar_t* className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM param) {
    auto& s = *reinterpret_cast<TopLevelSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[128] = {};
    GetClassNameW(hwnd, cls, 128);
    // Unlike the child searches, the class is compared case-sensitively, and the enumeration
    // always runs to the end.
    if (pid == s.pid && wcscmp(cls, s.className) == 0)
        s.found.push_back(hwnd);
    return TRUE;
}

std::vector<HWND> TopLevelWindows(DWORD pid, const wchar_t* className) {
    TopLevelSearch s{pid, className, {}};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

} // namespace

HWND FindChild(HWND parent, const std::wstring& text, const wchar_t* className) {
    ChildSearch s{&text, className, nullptr};
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Text longer than 511 characters is cut. If the window is hung or no reply comes within 2 s, the
// zeroed buffer gives an empty string.
std::wstring WindowText(HWND hwnd) {
    wchar_t buffer[512] = {};
    // WM_GETTEXT works across processes for every window class.
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                        2000, nullptr);
    return buffer;
}

int CountTopLevelWindows(DWORD pid, const wchar_t* className) {
    return static_cast<int>(TopLevelWindows(pid, className).size());
}

std::optional<std::wstring> RegistryString(const wchar_t* key, const wchar_t* name) {
    wchar_t buffer[1024];
    DWORD size = sizeof(buffer);
    DWORD type = 0;
    // The size is in bytes (2048). A longer value or a value of another type fails and gives
    // nothing.
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, &type, buffer, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(buffer);
}

std::optional<DWORD> RegistryDword(const wchar_t* key, const wchar_t* name) {
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

bool RegistryKeyExists(const wchar_t* key) {
    HKEY h;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

void SetRegistryString(const wchar_t* key, const wchar_t* name, const std::wstring& value) {
    // The size counts the terminating null: "ab" gives (2 + 1) * 2 = 6 bytes.
    RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty range and so an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void DeleteRegistryValue(const wchar_t* key, const wchar_t* name) {
    HKEY h;
    // A missing key or value is ignored.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, &h) == ERROR_SUCCESS) {
        RegDeleteValueW(h, name);
        RegCloseKey(h);
    }
}

namespace {

struct ClassSearch {
    const wchar_t* className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectClass(HWND hwnd, LPARAM param) {
    auto& s = *reinterpret_cast<ClassSearch*>(param);
    wchar_t cls[128] = {};
    GetClassNameW(hwnd, cls, 128);
    if (_wcsicmp(cls, s.className) == 0)
        s.found.push_back(hwnd);
    return TRUE;
}

// Empty static texts are skipped, so the joined text has no blank lines.
BOOL CALLBACK CollectStatic(HWND hwnd, LPARAM param) {
    auto& text = *reinterpret_cast<std::wstring*>(param);
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (_wcsicmp(cls, L"Static") == 0) {
        const std::wstring t = WindowText(hwnd);
        if (!t.empty())
            text += (text.empty() ? L"" : L"\n") + t;
    }
    return TRUE;
}

} // namespace

std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className) {
    ClassSearch s{className, {}};
    EnumChildWindows(parent, CollectClass, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

void Press(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
}

HWND WaitForTopLevel(DWORD pid, const wchar_t* className, const wchar_t* title,
                     std::chrono::milliseconds timeout) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            // Only visible windows count, and when several match, the last one enumerated is kept.
            // A null title accepts any text.
            for (HWND hwnd : TopLevelWindows(pid, className)) {
                if (IsWindowVisible(hwnd) && (!title || WindowText(hwnd) == title))
                    found = hwnd;
            }
            return found != nullptr;
        },
        timeout);
    return found;
}

std::wstring DialogText(HWND dialog) {
    std::wstring text;
    EnumChildWindows(dialog, CollectStatic, reinterpret_cast<LPARAM>(&text));
    return text;
}

// The buffer lives in the process that owns the window. If OpenProcess fails, process_ is null,
// VirtualAllocEx fails and address_ stays null.
RemoteBuffer::RemoteBuffer(HWND target, std::size_t size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(target, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteBuffer::~RemoteBuffer() {
    if (address_)
        VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_)
        CloseHandle(process_);
}

// The offset is in bytes from the start of the remote block, and offset + size must stay within
// the size given at construction.
void RemoteBuffer::Write(const void* data, std::size_t size, std::size_t offset) {
    WriteProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, nullptr);
}

void RemoteBuffer::Read(void* data, std::size_t size, std::size_t offset) const {
    ReadProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, nullptr);
}

void SetListCheck(HWND listView, int index, bool checked) {
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    // State image 1 shows unchecked and 2 checked. INDEXTOSTATEIMAGEMASK shifts the index left by
    // 12.
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    // LVM_SETITEMSTATE reads its LVITEM in the list's own process, so the item is copied there
    // first.
    RemoteBuffer remote(listView, sizeof(item));
    remote.Write(&item, sizeof(item));
    SendMessageW(listView, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(remote.Address()));
}

bool ListCheck(HWND listView, int index) {
    // The state comes back as the message result, so no remote buffer is needed.
    const auto state =
        SendMessageW(listView, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK);
    // Shifting right by 12 undoes INDEXTOSTATEIMAGEMASK: state 0x2000 gives 2, which means
    // checked.
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void SetPickerTime(HWND picker, WORD year, WORD month, WORD day, WORD hour, WORD minute,
                   WORD second) {
    // The weekday and milliseconds stay zero; GDT_VALID sets the given time rather than clearing
    // the control.
    SYSTEMTIME st{};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    st.wHour = hour;
    st.wMinute = minute;
    st.wSecond = second;
    RemoteBuffer remote(picker, sizeof(st));
    remote.Write(&st, sizeof(st));
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(remote.Address()));
}

std::wstring ComboBoxExItem(HWND combo, int index) {
    constexpr int chars = 128;
    COMBOBOXEXITEMW item{};
    // One allocation holds the item and then 128 characters of text. pszText points just past the
    // item, so the control writes the caption into that same block.
    RemoteBuffer remote(combo, sizeof(item) + chars * sizeof(wchar_t));
    item.mask = CBEIF_TEXT;
    item.iItem = index;
    item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote.Address()) + sizeof(item));
    item.cchTextMax = chars;
    remote.Write(&item, sizeof(item));
    if (!SendMessageW(combo, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.Address())))
        return L"";
    wchar_t text[chars] = {};
    // Only 127 characters are read back, so the local array's last zero always ends the string.
    remote.Read(text, sizeof(text) - sizeof(wchar_t), sizeof(item));
    return text;
}

std::filesystem::path SettingsFile() {
    wchar_t folder[MAX_PATH + 1] = {};
    SHGetSpecialFolderPathW(nullptr, folder, CSIDL_LOCAL_APPDATA, FALSE);
    return std::filesystem::path(folder) / L"Zelvora" / L"Configuration.ini";
}

// If the file starts with byte 0xFF (the first byte of a UTF-16LE mark), two bytes are skipped.
// Every NUL and CR is then dropped, so ASCII UTF-16 "A\0=\0\r\0\n\0" becomes "A=\n", and tests can
// search for "\nKey=value\n".
std::string ReadSettings() {
    const std::string bytes = FileBytes(SettingsFile());
    std::string text;
    for (std::size_t i = bytes.size() >= 2 && bytes[0] == '\xff' ? 2 : 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\0' && bytes[i] != '\r')
            text += bytes[i];
    }
    return text;
}

void WriteSettings(const std::string& text) {
    // The folder is created first, because a fresh prefix may not have it. The text is written
    // byte for byte, with no byte-order mark, replacing any earlier file.
    std::filesystem::create_directories(SettingsFile().parent_path());
    std::ofstream(SettingsFile(), std::ios::binary | std::ios::trunc) << text;
}

#include "E2eDriver.h"

#include <thread>
#include <vector>

std::wstring ZelvoraExe() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path);
    dir.resize(dir.find_last_of(L"\\/") + 1);
    return dir + L"zelvora.exe";
}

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
        WaitForInputIdle(process_, 10000);
    }
}

ZelvoraProcess::~ZelvoraProcess() {
    Kill();
    if (process_)
        CloseHandle(process_);
}

std::optional<DWORD> ZelvoraProcess::WaitForExit(std::chrono::milliseconds timeout) {
    if (!process_ ||
        WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

void ZelvoraProcess::Kill() {
    if (process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 5000);
    }
}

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
    WaitUntil([&] { return (found = FindWindowW(L"TformOption", L"Zelvora")) != nullptr; },
              timeout);
    return found;
}

namespace {

struct ChildSearch {
    const std::wstring* text;
    const wchar_t* className;
    HWND found;
};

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

struct TopLevelCount {
    DWORD pid;
    const wchar_t* className;
    int count;
};

BOOL CALLBACK CountTopLevel(HWND hwnd, LPARAM param) {
    auto& c = *reinterpret_cast<TopLevelCount*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[128] = {};
    GetClassNameW(hwnd, cls, 128);
    if (pid == c.pid && wcscmp(cls, c.className) == 0)
        ++c.count;
    return TRUE;
}

} // namespace

HWND FindChild(HWND parent, const std::wstring& text, const wchar_t* className) {
    ChildSearch s{&text, className, nullptr};
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

std::wstring WindowText(HWND hwnd) {
    wchar_t buffer[512] = {};
    // WM_GETTEXT works across processes for every window class.
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                        2000, nullptr);
    return buffer;
}

int CountTopLevelWindows(DWORD pid, const wchar_t* className) {
    TopLevelCount c{pid, className, 0};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&c));
    return c.count;
}

std::optional<std::wstring> RegistryString(const wchar_t* key, const wchar_t* name) {
    wchar_t buffer[1024];
    DWORD size = sizeof(buffer);
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, &type, buffer, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(buffer);
}

void DeleteRegistryValue(const wchar_t* key, const wchar_t* name) {
    HKEY h;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, &h) == ERROR_SUCCESS) {
        RegDeleteValueW(h, name);
        RegCloseKey(h);
    }
}

#pragma once
// Starts the real zelvora.exe and looks at it as a user or the system would.
#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

using namespace std::chrono_literals;

// The program beside the test executable.
std::wstring ZelvoraExe();

class ZelvoraProcess {
public:
    // Starts the program with the given arguments (after its quoted path).
    explicit ZelvoraProcess(const std::wstring& arguments = L"",
                            const std::wstring& exe = ZelvoraExe());
    ZelvoraProcess(const ZelvoraProcess&) = delete;
    ZelvoraProcess& operator=(const ZelvoraProcess&) = delete;
    ~ZelvoraProcess();

    [[nodiscard]] DWORD Pid() const { return pid_; }
    [[nodiscard]] HANDLE Handle() const { return process_; }
    // The exit code once it ended within the time, else nothing.
    std::optional<DWORD> WaitForExit(std::chrono::milliseconds timeout);
    void Kill();

private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
};

// Polls until the condition holds or the time is up; returns whether it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);

// The options window of the running copy, once it exists.
HWND FindOptionsWindow(std::chrono::milliseconds timeout = 10s);
// A child control of a window by its text, or by class and text.
HWND FindChild(HWND parent, const std::wstring& text, const wchar_t* className = nullptr);
std::wstring WindowText(HWND hwnd);
// Top-level windows of the process.
int CountTopLevelWindows(DWORD pid, const wchar_t* className);

std::optional<std::wstring> RegistryString(const wchar_t* key, const wchar_t* name);
void DeleteRegistryValue(const wchar_t* key, const wchar_t* name);

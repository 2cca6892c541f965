#pragma once
// Starts the real zelvora.exe and looks at it as a user or the system would.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <vector>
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

// The exit code of a process that ended within the time, else nothing.
std::optional<DWORD> ProcessExitCode(HANDLE process, std::chrono::milliseconds timeout);

// What a Command Prompt shows and the shell gets back for "zelvora <arguments>", run through
// cmd in `folder` (the program's beside the test when empty), as a user types it.
struct ConsoleRun {
    std::optional<DWORD> exitCode; // nothing when it did not end in time
    std::string text;              // in the console's output code page
};
ConsoleRun RunInCommandPrompt(const std::wstring& arguments,
                              std::chrono::milliseconds timeout = 90s,
                              const std::wstring& folder = {});

// Polls until the condition holds or the time is up; returns whether it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);

// The options window of the running copy, once it exists.
HWND FindOptionsWindow(std::chrono::milliseconds timeout = 10s);
// A child control of a window by its text, or by class and text.
HWND FindChild(HWND parent, const std::wstring& text, const wchar_t* className = nullptr);
std::wstring WindowText(HWND hwnd);
// Top-level windows of the process.
int CountTopLevelWindows(DWORD pid, const wchar_t* className);

// Child windows of a class, in creation order.
std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className);
// Presses a button as a click does.
void Press(HWND button);
// A top-level window of the process with that class and title, once it exists.
HWND WaitForTopLevel(DWORD pid, const wchar_t* className, const wchar_t* title,
                     std::chrono::milliseconds timeout = 10s);
// The texts of the static controls of a dialog, joined by new lines.
std::wstring DialogText(HWND dialog);

// Messages whose parameters point into the receiving process: the data goes through a buffer
// allocated there.
class RemoteBuffer {
public:
    RemoteBuffer(HWND target, std::size_t size);
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    ~RemoteBuffer();
    void* Address() const { return address_; }
    void Write(const void* data, std::size_t size, std::size_t offset = 0);
    void Read(void* data, std::size_t size, std::size_t offset = 0) const;

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
};
void SetListCheck(HWND listView, int index, bool checked);
bool ListCheck(HWND listView, int index);
void SetPickerTime(HWND picker, WORD year, WORD month, WORD day, WORD hour, WORD minute,
                   WORD second);
// The caption of an item of a ComboBoxEx.
std::wstring ComboBoxExItem(HWND combo, int index);

// The settings file of this prefix's user.
std::filesystem::path SettingsFile();
// The file's text; the keys and numbers are ASCII in whatever encoding the program wrote.
std::string ReadSettings();
void WriteSettings(const std::string& text);

// The file's bytes; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& path);

// Values and keys under the current user's hive.
std::optional<std::wstring> RegistryString(const wchar_t* key, const wchar_t* name);
std::optional<DWORD> RegistryDword(const wchar_t* key, const wchar_t* name);
bool RegistryKeyExists(const wchar_t* key);
void SetRegistryString(const wchar_t* key, const wchar_t* name, const std::wstring& value);
void DeleteRegistryValue(const wchar_t* key, const wchar_t* name);

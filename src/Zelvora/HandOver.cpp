// A later start and the running copy: the show request, and a command with its answer.
#include "HandOver.h"

#include "Branding.h"
#include "CommandMessage.h"
#include "CopyLauncher.h"
#include "Handles.h"
#include "MainForm.h"
#include "Output.h"

#include <optional>
#include <span>
#include <string>

namespace {

// The running copy may be in its start-up pause or behind a box; a hung one is given up at once.
constexpr UINT AnswerTimeoutMs = 30000;
constexpr DWORD WindowTimeoutMs = 30000;
constexpr wchar_t NotReached[] = L"The running copy of Zelvora could not be reached.";
constexpr wchar_t NotStartedFromElevated[] =
    L"Zelvora could not be started at your normal level from this administrator prompt: there is "
    L"no desktop shell to start it. Start Zelvora from the Start menu first.";

HWND RunningWindow() {
    return FindWindowW(OptionWindowClass, Branding::ProductName);
}

// The running copy's window once it has one; nothing when `starting` ends first or the time
// is up.
HWND WaitForWindow(HANDLE starting) {
    for (DWORD waited = 0; waited < WindowTimeoutMs; waited += 100) {
        if (HWND window = RunningWindow())
            return window;
        if (starting && WaitForSingleObject(starting, 0) == WAIT_OBJECT_0)
            return nullptr;
        Sleep(100);
    }
    return nullptr;
}

// This program's path; empty when it does not fit.
std::wstring ProgramPath() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size())
        return {};
    path.resize(length);
    return path;
}

// Starts a copy in the tray, without the handles of this start, so the console companion's
// pipe ends with this start and not with the copy. Nothing when it could not be started;
// `throughShell` tells whether that was the shell's to do.
HWND StartCopy(bool& throughShell) {
    const std::wstring path = ProgramPath();
    if (path.empty())
        return nullptr;
    WinLaunchApi api;
    const TStartedCopy copy = StartTrayCopy(api, path, L"/AUTO");
    throughShell = copy.ThroughShell;
    return copy.Started ? WaitForWindow(copy.Process.get()) : nullptr;
}

struct Answer {
    HWND from = nullptr;
    std::optional<TCommandReply> reply;
};

LRESULT CALLBACK ReplyWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_COPYDATA || !lParam)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    auto* answer = reinterpret_cast<Answer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!answer || reinterpret_cast<HWND>(wParam) != answer->from ||
        data.dwData != CommandReplyMark || !data.lpData || data.cbData == 0)
        return FALSE;
    answer->reply =
        DecodeCommandReply(std::span(static_cast<const std::uint8_t*>(data.lpData), data.cbData));
    return TRUE;
}

// The running copy's answer; nothing when it did not take the command.
std::optional<TCommandReply> Send(HWND running, const TScriptCommand& command) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ReplyWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = CommandReplyClass;
    RegisterClassW(&windowClass);
    // The answer comes back to this window while the send waits.
    HWND window = CreateWindowExW(0, CommandReplyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  instance, nullptr);
    if (!window)
        return std::nullopt;
    // An elevated start reaches a copy at the user's normal level; the copy's answer may come
    // up to this window, and only to it. The sender and every field are still checked.
    (void)ChangeWindowMessageFilterEx(window, WM_COPYDATA, MSGFLT_ALLOW, nullptr);
    Answer answer{running, std::nullopt};
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&answer));
    const auto bytes = EncodeCommandMessage(command);
    COPYDATASTRUCT data{CommandMessageMark, static_cast<DWORD>(bytes.size()),
                        const_cast<std::uint8_t*>(bytes.data())};
    DWORD_PTR result = 0;
    const bool sent = SendMessageTimeoutW(running, WM_COPYDATA, reinterpret_cast<WPARAM>(window),
                                          reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                                          AnswerTimeoutMs, &result) != 0;
    DestroyWindow(window);
    if (!sent || result < static_cast<DWORD_PTR>(CommandHandled) ||
        result > static_cast<DWORD_PTR>(CommandHandled + ceNotReached))
        return std::nullopt;
    const int code = static_cast<int>(result - CommandHandled);
    if (answer.reply && answer.reply->ExitCode == code)
        return answer.reply;
    // The text could not come back; the exit code did.
    return TCommandReply{code, L""};
}

} // namespace

void ShowRunningCopy() {
    HWND running = RunningWindow();
    if (!running)
        return;
    DWORD pid = 0;
    GetWindowThreadProcessId(running, &pid);
    // Lets the running copy take the foreground instead of only flashing its task bar button.
    AllowSetForegroundWindow(pid);
    SendMessageW(running, WM_SHOWOPTIONS, 0, 0);
}

std::optional<int> StartAtUserLevel(const TScriptCommand& command, UniqueKernelHandle& instance) {
    WinLaunchApi api;
    if (!PlainStartHandsOver(api))
        return std::nullopt;
    const std::wstring path = ProgramPath();
    if (path.empty())
        return std::nullopt;
    ReleaseMutex(instance.get());
    instance.reset();
    if (!api.StartThroughShell(path, command.Verb == CommandVerb::AutoStart ? L"/AUTO" : L"")) {
        Say(NotStartedFromElevated, true);
        return ceNotReached;
    }
    return ceDone;
}

int RunCommand(const TScriptCommand& command, UniqueKernelHandle& instance, bool copyRuns) {
    HWND running = nullptr;
    if (copyRuns) {
        running = WaitForWindow(nullptr);
    } else {
        if (command.Verb != CommandVerb::Act) {
            Say(L"Zelvora is not running.", true);
            return ceNothingArmed;
        }
        // The copy started here takes the instance mutex. Closed, not only released: made by
        // an elevated start it would stay out of reach of a copy at the normal level.
        ReleaseMutex(instance.get());
        instance.reset();
        bool throughShell = false;
        running = StartCopy(throughShell);
        if (!running && throughShell) {
            Say(NotStartedFromElevated, true);
            return ceNotReached;
        }
    }
    const auto reply = running ? Send(running, command) : std::nullopt;
    if (!reply) {
        Say(NotReached, true);
        return ceNotReached;
    }
    if (!reply->Text.empty())
        Say(reply->Text, reply->ExitCode != ceDone);
    return reply->ExitCode;
}

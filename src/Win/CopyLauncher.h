#pragma once
// How a start of the program starts the copy that stays in the tray. From an elevated process
// the copy starts through the desktop shell, at the user's normal level, as Explorer starts a
// program: an elevated copy could not be reached by normal starts, the tray or the shortcuts.
#include "Handles.h"

#include <windows.h>

#include <optional>
#include <string>

// What acts outside the process; tests record instead.
class ILaunchApi {
public:
    virtual ~ILaunchApi() = default;
    // Whether this process runs with an elevated token (TokenElevation).
    [[nodiscard]] virtual bool Elevated() = 0;
    // Whether the desktop shell's process runs elevated too (User Account Control off, or an
    // elevated Explorer), when that can be seen: then a program it starts is elevated as well.
    [[nodiscard]] virtual std::optional<bool> ShellElevated() = 0;
    // Starts the program as a child that inherits no handle; its process, or none.
    [[nodiscard]] virtual UniqueKernelHandle StartChild(const std::wstring& path,
                                                        const std::wstring& arguments) = 0;
    // Asks the desktop shell to start the program; whether the shell took the request.
    [[nodiscard]] virtual bool StartThroughShell(const std::wstring& path,
                                                 const std::wstring& arguments) = 0;
};

class WinLaunchApi : public ILaunchApi {
public:
    bool Elevated() override;
    std::optional<bool> ShellElevated() override;
    UniqueKernelHandle StartChild(const std::wstring& path, const std::wstring& arguments) override;
    // The desktop window's IShellDispatch2::ShellExecute, found through IShellWindows: the
    // program runs as a child of Explorer, with Explorer's token.
    bool StartThroughShell(const std::wstring& path, const std::wstring& arguments) override;
};

struct TStartedCopy {
    bool Started = false;
    // Whether it was, or would have been, the shell's to start.
    bool ThroughShell = false;
    // The child's process to watch while it comes up; none when the shell started it.
    UniqueKernelHandle Process;
};

// Whether a command that brings up the tray copy leaves that to the desktop shell: when this
// process is elevated and the shell is not known to be; through an elevated shell the copy would
// come back elevated all the same.
[[nodiscard]] bool StartsThroughShell(ILaunchApi& api);

// Whether a start without a command, which would itself become the tray copy, hands over to a
// copy the shell starts: only when this process is elevated and the shell known not to be.
// Otherwise the copy could come back elevated, and hand over again and again.
[[nodiscard]] bool PlainStartHandsOver(ILaunchApi& api);

// Starts the tray copy: through the shell when StartsThroughShell says so, never elevated
// itself then (with no desktop shell to ask, it is not started), else as a child.
[[nodiscard]] TStartedCopy StartTrayCopy(ILaunchApi& api, const std::wstring& path,
                                         const std::wstring& arguments);

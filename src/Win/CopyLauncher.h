#pragma once
// How a start of the program starts the copy that stays in the tray. From an elevated process
// the copy starts through the desktop shell, at the user's normal level, as Explorer starts a
// program: an elevated copy could not be reached by normal starts, the tray or the shortcuts.
#include "Handles.h"

#include <windows.h>

#include <string>

// What acts outside the process; tests record instead.
class ILaunchApi {
public:
    virtual ~ILaunchApi() = default;
    // Whether this process runs with an elevated token (TokenElevation).
    [[nodiscard]] virtual bool Elevated() = 0;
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

// Starts the tray copy: through the shell when this process is elevated, never elevated itself
// (with no desktop shell to ask, it is not started), else as a child.
[[nodiscard]] TStartedCopy StartTrayCopy(ILaunchApi& api, const std::wstring& path,
                                         const std::wstring& arguments);

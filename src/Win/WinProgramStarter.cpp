/*
 * Starts a program directly with CreateProcessW and returns an object that reports its exit code
 * without waiting. A failure returns no object, only the system error code.
 */
#include "WinProgramStarter.h"

#include "Handles.h"

#include <windows.h>

#include <vector>

namespace {

class StartedProcess final : public IStartedProgram {
public:
    // Takes ownership of the process handle, which closes when the object goes.
    explicit StartedProcess(HANDLE process) : process_(process) {}
    std::optional<std::uint32_t> ExitCode() override {
        // Not yet signalled means the process still runs, so there is no code yet.
        if (WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0)
            return std::nullopt;
        DWORD code = 0;
        if (!GetExitCodeProcess(process_.get(), &code))
            return ~std::uint32_t{0};
        return code;
    }

private:
    UniqueKernelHandle process_;
};

} // namespace

ProgramStart WinProgramStarter::Start(const ProgramLine& program, const std::wstring& commandLine) {
    // CreateProcessW may write into the command line.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started{};
    // No shell and no search: the file named is the file started, nothing is inherited.
    if (!CreateProcessW(program.Program.c_str(), line.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE | CREATE_DEFAULT_ERROR_MODE, nullptr,
                        program.Folder.c_str(), &startup, &started))
        return {nullptr, GetLastError()};
    // The thread handle is never used, so it closes at once; the process handle goes to the
    // returned object.
    CloseHandle(started.hThread);
    return {std::make_unique<StartedProcess>(started.hProcess), 0};
}

// Program entry: one running copy per log-on session; a later start hands over to it.
#include "Application.h"
#include "Branding.h"
#include "CommandParser.h"
#include "HandOver.h"
#include "Handles.h"
#include "MainForm.h"
#include "Output.h"
#include "UserError.h"

#include <windows.h>
#include <commctrl.h>
#include <shobjidl.h>

#include <variant>

namespace {

void ShowFatal(const std::wstring& message) {
    MessageBoxW(nullptr, message.c_str(), L"Application Error", MB_ICONERROR | MB_TASKMODAL);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const auto parsed = ParseCommandLine(GetCommandLineW());
    if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
        Say(BadArgumentsText(*error), true);
        return ceBadArguments;
    }
    const TScriptCommand& command = std::get<TScriptCommand>(parsed);
    if (command.Verb == CommandVerb::Usage) {
        Say(UsageText(), false);
        return ceDone;
    }
    // The mutex is held for as long as the program runs.
    UniqueKernelHandle mutex(CreateMutexW(nullptr, FALSE, L"Zelvora"));
    const bool copyRuns = WaitForSingleObject(mutex.get(), 0) == WAIT_TIMEOUT;
    if (TravelsToRunningCopy(command.Verb))
        return RunCommand(command, mutex, copyRuns);
    if (copyRuns) {
        ShowRunningCopy();
        return 0;
    }
    if (const auto handedOver = StartAtUserLevel(command, mutex))
        return *handedOver;

    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Notifications show the product's name and icon, not the program file's, and the taskbar
    // groups the windows with the Start-menu shortcut that carries the same id.
    (void)SetCurrentProcessExplicitAppUserModelID(Branding::AppUserModelId);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_DATE_CLASSES |
                                              ICC_USEREX_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);

    auto& app = Application::Instance();
    app.Title = Branding::ProductName;
    int exitCode = 0;
    try {
        TformOption form(FormServices::System());
        form.Create();
        exitCode = app.Run();
    } catch (const UserError& e) {
        ShowFatal(e.Message());
        return 1;
    } catch (...) {
        ShowFatal(L"The program could not start");
        return 1;
    }
    return exitCode;
}

/*
 * Builds the set of services that ties the options window to the real machine. Shared objects such
 * as the clock, the wake, power, hotkey and shell interfaces and the program starter are held by
 * shared_ptr. The registry store and the work sampler are made through factories, so each call
 * gets a new object. The module path and command line are read once when System runs, and the
 * regional settings are read both as a snapshot now and as a function for reading them again
 * later.
 */
#include "FormServices.h"

#include "RegionalSettingsReader.h"
#include "RegistryStore.h"
#include "SystemTime.h"
#include "WinPowerApi.h"
#include "WinProgramStarter.h"
#include "WinWakeApi.h"
#include "WinWorkSampler.h"

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

namespace {

// Now and UtcNow read the wall clock in local time and in UTC; both go through FromSystemTime, so
// they share one conversion.
class SystemClock : public IClock {
public:
    TDateTime Now() const override {
        SYSTEMTIME st;
        GetLocalTime(&st);
        return FromSystemTime(st);
    }
    TDateTime UtcNow() const override {
        SYSTEMTIME st;
        GetSystemTime(&st);
        return FromSystemTime(st);
    }
    // Counts time asleep, unlike the interrupt time without its bias.
    std::int64_t ElapsedMs() const override { return static_cast<std::int64_t>(GetTickCount64()); }
    // The zone in force (Wine lacks the Ex form of the call).
    TDateTime LocalFromUtc(TDateTime utc) const override {
        const SYSTEMTIME st = ToSystemTime(utc);
        SYSTEMTIME local;
        // A null zone means the zone currently set; if the conversion fails, the UTC value comes
        // back unchanged rather than an error.
        if (!SystemTimeToTzSpecificLocalTime(nullptr, &st, &local))
            return utc;
        return FromSystemTime(local);
    }
};

// The power functions keep no state, so the shared real one is wrapped without owning it.
std::shared_ptr<IPowerApi> SystemPower() {
    // The deleter does nothing, so no holder ever frees the object DefaultPowerApi returns; that
    // object must outlive every copy of this pointer.
    return std::shared_ptr<IPowerApi>(&DefaultPowerApi(), [](IPowerApi*) {});
}

std::wstring ModuleFileName() {
    std::wstring path(MAX_PATH, L'\0');
    // GetModuleFileNameW returns the buffer size when it truncates, so only n < size proves the
    // whole path fit; otherwise the buffer doubles (260, 520, 1040, …) and the call is tried
    // again. A failure returns 0, which gives an empty path.
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// Settings.
std::optional<std::wstring> SystemLocalAppDataFolder() {
    wchar_t path[MAX_PATH + 1] = {};
    // The buffer starts zeroed and its length is measured only within the array, so the string
    // stops at the first NUL.
    if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_LOCAL_APPDATA, FALSE))
        return std::nullopt;
    return std::wstring(path, wcsnlen(path, std::size(path)));
}

std::optional<std::wstring> SystemChooseProgramFile(HWND owner) {
    // Room for 32768 wide characters; nMaxFile tells the dialog that size.
    std::wstring file(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // Each filter is a description and a pattern, each ended by a NUL; the literal's own
    // terminator supplies the second NUL that ends the list.
    dialog.lpstrFilter = L"Programs (*.exe; *.com; *.bat; *.cmd)\0*.exe;*.com;*.bat;*.cmd\0"
                         L"All files (*.*)\0*.*\0";
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = L"Program to run first";
    // OFN_NOCHANGEDIR keeps the process's current directory as it was after browsing, and
    // OFN_DONTADDTORECENT keeps the choice out of the recent-documents list.
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                   OFN_DONTADDTORECENT;
    // Cancelling and a dialog failure both give nullopt, so callers cannot tell them apart.
    if (!GetOpenFileNameW(&dialog))
        return std::nullopt;
    // The dialog writes a NUL-terminated path into the zeroed buffer; the string is cut at that
    // NUL.
    file.resize(wcsnlen(file.c_str(), file.size()));
    return file;
}

} // namespace

// Each call builds a fresh set of services.
FormServices FormServices::System() {
    FormServices s;
    s.Clock = std::make_shared<SystemClock>();
    s.Wake = std::make_shared<WinWakeApi>();
    s.Power = SystemPower();
    s.HotKeys = std::make_shared<WinHotKeyApi>();
    s.Shell = std::make_shared<WinShellApi>();
    s.OpenRegistry = [] { return std::make_unique<RegistryStore>(); };
    s.Sleep = [](unsigned ms) { ::Sleep(ms); };
    s.ProgramPath = ModuleFileName();
    s.CommandLine = GetCommandLineW();
    // Settings.
    s.Regional = ReadUserRegionalSettings();
    s.ReadRegional = ReadUserRegionalSettings;
    s.LocalAppDataFolder = SystemLocalAppDataFolder;
    s.OpenWorkSampler = [] { return std::make_unique<WinWorkSampler>(); };
    s.Programs = std::make_shared<WinProgramStarter>();
    s.ChooseProgramFile = SystemChooseProgramFile;
    return s;
}

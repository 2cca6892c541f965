// Setup, an upgrade over the running program and uninstall, checked where Windows keeps their
// traces: the program folder, the Start menu, the uninstall entry, the autostart values and the
// settings. The steps are one user's story in one throw-away prefix and run in the order written;
// a failed step skips the rest. installer-test.sh builds the setups and names them in:
//   ZELVORA_TEST_SETUP, ZELVORA_TEST_UPGRADE_SETUP  the setup and a later one
//   ZELVORA_TEST_UPGRADE_PROGRAM                    the program inside the later one
//   ZELVORA_TEST_COPY_DIR                           where the installed programs are copied to
//   ZELVORA_TEST_HOMEPAGE                           the project's page the setup was made with
#include "E2eDriver.h"
#include "Product.h"

#include <gtest/gtest.h>

#include <propidl.h>
#include <propsys.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

constexpr wchar_t Product[] = L"" ZELVORA_PRODUCT_NAME;
constexpr wchar_t UninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" ZELVORA_PRODUCT_NAME;
constexpr wchar_t RunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t RunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr wchar_t AppIdKey[] = L"Software\\Classes\\AppUserModelId\\" ZELVORA_APP_ID;
constexpr wchar_t AppId[] = L"" ZELVORA_APP_ID;
constexpr wchar_t AppPathsKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\zelvora.exe";
// The user's own Path, which new terminal windows search.
constexpr wchar_t EnvironmentKey[] = L"Environment";
constexpr wchar_t UsersOwnPath[] = L"C:\\Tools;D:\\More Tools\\";
// System.AppUserModel.ID
constexpr PROPERTYKEY AppUserModelIdKey{
    {0x9f4c2855, 0x9f79, 0x4b39, {0xa8, 0xd0, 0xe1, 0xd4, 0x2d, 0xe1, 0xd5, 0xf3}}, 5};

std::wstring Env(const wchar_t* name) {
    wchar_t value[MAX_PATH * 2] = {};
    GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return value;
}

fs::path KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    SHGetKnownFolderPath(id, 0, nullptr, &path);
    fs::path result(path ? path : L"");
    CoTaskMemFree(path);
    return result;
}

fs::path InstallDir() {
    return KnownFolder(FOLDERID_LocalAppData) / L"Programs" / Product;
}
fs::path Program() {
    return InstallDir() / L"zelvora.exe";
}
fs::path Shortcut() {
    return KnownFolder(FOLDERID_Programs) / (std::wstring(Product) + L".lnk");
}
std::wstring Quoted(const fs::path& path) {
    return L"\"" + path.wstring() + L"\"";
}
std::wstring AutoStart() {
    return Quoted(Program()) + L" /AUTO";
}

bool SamePath(const fs::path& a, const fs::path& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

HANDLE Start(std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return nullptr;
    CloseHandle(info.hThread);
    return info.hProcess;
}

// The installed program, once its start-up is done.
HANDLE StartProgram(const std::wstring& arguments = L"") {
    HANDLE process = Start(Quoted(Program()) + arguments);
    if (process)
        WaitForInputIdle(process, 20000);
    return process;
}

// The exit code of a command that ended within the time.
std::optional<DWORD> RunAndWait(const std::wstring& commandLine) {
    HANDLE process = Start(commandLine);
    auto code = ProcessExitCode(process, 60s);
    if (process)
        CloseHandle(process);
    return code;
}

struct ShortcutFacts {
    fs::path target;
    std::wstring appId;
    // Wine's shell links keep no properties: they take any and give none back.
    bool propertiesKept = false;
};

ShortcutFacts ReadShortcut(const fs::path& link) {
    ShortcutFacts facts;
    wchar_t target[MAX_PATH] = {};
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* shellLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_PPV_ARGS(&shellLink)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(shellLink->QueryInterface(IID_PPV_ARGS(&file)))) {
            if (SUCCEEDED(file->Load(link.c_str(), STGM_READ))) {
                shellLink->GetPath(target, MAX_PATH, nullptr, 0);
                facts.target = target;
                IPropertyStore* properties = nullptr;
                if (SUCCEEDED(shellLink->QueryInterface(IID_PPV_ARGS(&properties)))) {
                    PROPVARIANT value;
                    PropVariantInit(&value);
                    const HRESULT read = properties->GetValue(AppUserModelIdKey, &value);
                    facts.propertiesKept = read != E_NOTIMPL;
                    if (SUCCEEDED(read) && value.vt == VT_LPWSTR && value.pwszVal)
                        facts.appId = value.pwszVal;
                    PropVariantClear(&value);
                    properties->Release();
                }
            }
            file->Release();
        }
        shellLink->Release();
    }
    CoUninitialize();
    return facts;
}

// Today as the uninstall entry's InstallDate writes it.
std::wstring Today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t text[9] = {};
    swprintf(text, 9, L"%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
    return text;
}

// The running copy's options window and its process, started by someone else, once its
// start-up is done.
struct RunningCopy {
    HWND window = nullptr;
    HANDLE process = nullptr;
    fs::path image;
};

RunningCopy FindRunningCopy(std::chrono::milliseconds timeout) {
    RunningCopy copy;
    copy.window = FindOptionsWindow(timeout);
    if (!copy.window)
        return copy;
    DWORD pid = 0;
    GetWindowThreadProcessId(copy.window, &pid);
    copy.process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
    // Its start-up, which takes a stored schedule up again, is done.
    if (copy.process)
        WaitForInputIdle(copy.process, 20000);
    wchar_t image[MAX_PATH * 2] = {};
    DWORD size = MAX_PATH * 2;
    if (copy.process && QueryFullProcessImageNameW(copy.process, 0, image, &size))
        copy.image = image;
    return copy;
}

// The due time /status gives for `action` ("5/6/2027 10:00:00 AM" of "Restart is scheduled on
// 5/6/2027 10:00:00 AM (in 2 h)"); empty when it says something else.
std::string DueText(const std::string& status, const std::string& action) {
    const std::string lead = action + " is scheduled on ";
    const std::size_t end = status.find(" (in ");
    if (status.rfind(lead, 0) != 0 || end == std::string::npos)
        return {};
    return status.substr(lead.size(), end - lead.size());
}

class Installer : public testing::Test {
protected:
    void SetUp() override {
        if (failed_)
            GTEST_SKIP() << "an earlier step failed";
    }
    void TearDown() override { failed_ = failed_ || HasFailure(); }

    // The program as the user started it; it lives on from one step to the next.
    static inline HANDLE program_ = nullptr;

private:
    static inline bool failed_ = false;
};

} // namespace

TEST_F(Installer, SilentSetupInstallsForTheUserAndStartsNothing) {
    ASSERT_FALSE(fs::exists(InstallDir()));
    SetRegistryString(EnvironmentKey, L"Path", UsersOwnPath);
    ASSERT_EQ(RunAndWait(Quoted(Env(L"ZELVORA_TEST_SETUP")) + L" /S"), 0u);

    const fs::path icon = InstallDir() / (std::wstring(Product) + L".ico");
    const fs::path companion = InstallDir() / L"zelvora.com";
    for (const fs::path& file : {Program(), companion, InstallDir() / L"uninstall.exe",
                                 InstallDir() / L"LICENSE.txt", icon})
        EXPECT_TRUE(fs::exists(file)) << file;
    // "zelvora" in a new terminal is the companion in the folder the Path now names.
    EXPECT_EQ(RegistryString(EnvironmentKey, L"Path"),
              std::wstring(UsersOwnPath) + L";" + InstallDir().wstring());
    EXPECT_EQ(RunAndWait(Quoted(companion) + L" /status"), 1u) << "no copy runs";
    EXPECT_FALSE(fs::exists(InstallDir() / L"zelvora.exe.new"));

    // Notifications know the program by its id: the id's name and icon are registered.
    EXPECT_TRUE(SamePath(ReadShortcut(Shortcut()).target, Program())) << Shortcut();
    EXPECT_EQ(RegistryString(AppIdKey, L"DisplayName"), Product);
    EXPECT_EQ(RegistryString(AppIdKey, L"IconUri"), icon.wstring());

    // The Run box looks the typed name up here and starts the program itself, not the console
    // companion that the Path would find first.
    EXPECT_EQ(RegistryString(AppPathsKey, L""), Program().wstring());

    const std::wstring dir = InstallDir().wstring();
    EXPECT_EQ(RegistryString(UninstallKey, L"DisplayName"), Product);
    EXPECT_EQ(RegistryString(UninstallKey, L"DisplayVersion"), L"" ZELVORA_VERSION_TEXT);
    EXPECT_EQ(RegistryString(UninstallKey, L"Publisher"), L"" ZELVORA_MAKER_NAME);
    EXPECT_EQ(RegistryString(UninstallKey, L"DisplayIcon"), Program().wstring() + L",0");
    EXPECT_EQ(RegistryString(UninstallKey, L"InstallLocation"), dir);
    EXPECT_EQ(RegistryString(UninstallKey, L"UninstallString"),
              Quoted(InstallDir() / L"uninstall.exe"));
    const auto quiet = RegistryString(UninstallKey, L"QuietUninstallString").value_or(L"");
    EXPECT_TRUE(quiet.ends_with(L" /S _?=" + dir)) << quiet;
    EXPECT_GT(RegistryDword(UninstallKey, L"EstimatedSize").value_or(0), 100u);
    EXPECT_EQ(RegistryDword(UninstallKey, L"NoModify"), 1u);
    EXPECT_EQ(RegistryDword(UninstallKey, L"NoRepair"), 1u);
    EXPECT_EQ(RegistryString(UninstallKey, L"Comments"), L"" ZELVORA_DESCRIPTION);
    EXPECT_EQ(RegistryString(UninstallKey, L"InstallDate"), Today());
    const std::wstring version = L"" ZELVORA_VERSION_TEXT;
    EXPECT_EQ(RegistryDword(UninstallKey, L"VersionMajor"), std::stoul(version));
    EXPECT_EQ(RegistryDword(UninstallKey, L"VersionMinor"),
              std::stoul(version.substr(version.find(L'.') + 1)));
    const std::wstring homepage = Env(L"ZELVORA_TEST_HOMEPAGE");
    ASSERT_FALSE(homepage.empty());
    EXPECT_EQ(RegistryString(UninstallKey, L"URLInfoAbout"), homepage);
    EXPECT_EQ(RegistryString(UninstallKey, L"HelpLink"), homepage + L"/issues");
    EXPECT_EQ(RegistryString(UninstallKey, L"URLUpdateInfo"), homepage + L"/releases");

    EXPECT_EQ(FindWindowW(L"TformOption", Product), nullptr) << "nothing started unasked";
    EXPECT_FALSE(fs::exists(SettingsFile().parent_path()));

    // For the signature check outside Wine.
    if (const fs::path copies = Env(L"ZELVORA_TEST_COPY_DIR"); !copies.empty()) {
        for (const wchar_t* name : {L"zelvora.exe", L"zelvora.com", L"uninstall.exe"})
            fs::copy_file(InstallDir() / name, copies / name, fs::copy_options::overwrite_existing);
    }
}

// The taskbar groups the program's windows with the shortcut that carries the same id.
TEST_F(Installer, StartMenuShortcutCarriesTheProgramsId) {
    const ShortcutFacts shortcut = ReadShortcut(Shortcut());
    if (!shortcut.propertiesKept)
        GTEST_SKIP() << "this system's shell links keep no properties";
    EXPECT_EQ(shortcut.appId, AppId);
}

TEST_F(Installer, InstalledProgramLeavesItsRunValueForAWeeklySchedule) {
    program_ = StartProgram();
    ASSERT_NE(program_, nullptr);
    HWND options = FindOptionsWindow(20s);
    ASSERT_NE(options, nullptr);
    // Shown once it is built.
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(options) != FALSE; }, 20s));
    auto weekDays = ChildrenOfClass(options, L"SysListView32");
    ASSERT_FALSE(weekDays.empty());

    Press(FindChild(options, L"&Every week on", L"Button"));
    SetListCheck(weekDays[0], 0, true);
    Press(FindChild(options, L"&Apply", L"Button"));
    EXPECT_TRUE(WaitUntil([] { return RegistryString(RunKey, Product) == AutoStart(); }))
        << RegistryString(RunKey, Product).value_or(L"(none)");
    EXPECT_NE(ReadSettings().find("ScheduleType=1"), std::string::npos) << ReadSettings();
}

TEST_F(Installer, UpgradeReplacesTheRunningCopyAndStartsTheNewOneInTheTray) {
    ASSERT_FALSE(ProcessExitCode(program_, 0ms).has_value()) << "the program runs";
    const std::string settings = ReadSettings();

    ASSERT_EQ(RunAndWait(Quoted(Env(L"ZELVORA_TEST_UPGRADE_SETUP")) + L" /S"), 0u);
    EXPECT_EQ(ProcessExitCode(program_, 0ms), 0u)
        << "ended as at the end of a session, before Setup ended";
    CloseHandle(program_);
    program_ = nullptr;
    EXPECT_TRUE(FileBytes(Program()) == FileBytes(Env(L"ZELVORA_TEST_UPGRADE_PROGRAM")))
        << "the new program in place";
    EXPECT_FALSE(fs::exists(InstallDir() / L"zelvora.exe.new"));
    EXPECT_EQ(ReadSettings(), settings);

    // Setup started the new program as a logon does: in the tray, its window hidden, and it
    // took the schedule up again.
    const RunningCopy copy = FindRunningCopy(20s);
    ASSERT_NE(copy.window, nullptr) << "the ended copy is running again";
    program_ = copy.process;
    EXPECT_TRUE(SamePath(copy.image, Program())) << copy.image;
    EXPECT_FALSE(IsWindowVisible(copy.window)) << "started with /AUTO";
    EXPECT_EQ(RegistryString(RunKey, Product), AutoStart());
    EXPECT_FALSE(RegistryString(RunOnceKey, Product));
    EXPECT_EQ(RegistryString(EnvironmentKey, L"Path"),
              std::wstring(UsersOwnPath) + L";" + InstallDir().wstring())
        << "the folder is named once";
}

// A schedule a command armed has no logon start to come back through: the copy Setup ends
// leaves it, and the new copy arms the same action for the same time. The later setup runs
// again; it replaces a copy of its own version as it replaces an older one.
TEST_F(Installer, UpgradeOverAnArmedScheduleHandsItToTheNewCopy) {
    ASSERT_FALSE(ProcessExitCode(program_, 0ms).has_value()) << "the program runs";
    const std::wstring folder = InstallDir().wstring();
    const ConsoleRun armed = RunInCommandPrompt(L"/restart /in 120", 60s, folder);
    ASSERT_EQ(armed.exitCode, 0u) << armed.text;
    const ConsoleRun before = RunInCommandPrompt(L"/status", 60s, folder);
    ASSERT_EQ(before.exitCode, 0u) << before.text;
    const std::string due = DueText(before.text, "Restart");
    ASSERT_FALSE(due.empty()) << before.text;

    ASSERT_EQ(RunAndWait(Quoted(Env(L"ZELVORA_TEST_UPGRADE_SETUP")) + L" /S"), 0u);
    EXPECT_EQ(ProcessExitCode(program_, 0ms), 0u) << "ended before Setup ended";
    CloseHandle(program_);
    program_ = nullptr;
    const RunningCopy copy = FindRunningCopy(20s);
    ASSERT_NE(copy.window, nullptr) << "the ended copy is running again";
    program_ = copy.process;
    EXPECT_FALSE(IsWindowVisible(copy.window)) << "started with /AUTO";

    const ConsoleRun after = RunInCommandPrompt(L"/status", 60s, folder);
    EXPECT_EQ(after.exitCode, 0u) << after.text;
    EXPECT_EQ(DueText(after.text, "Restart"), due)
        << "before Setup: " << before.text << "after: " << after.text;
    EXPECT_EQ(ReadSettings().find("LeftArmed"), std::string::npos) << "taken up once";
}

TEST_F(Installer, QuietUninstallEndsTheProgramAndRemovesAllButTheSettings) {
    ASSERT_FALSE(ProcessExitCode(program_, 0ms).has_value()) << "the program runs";
    // Another copy's autostart value is not ours to remove.
    const std::wstring elsewhere = L"\"C:\\Elsewhere\\zelvora.exe\" /AUTO";
    SetRegistryString(RunOnceKey, Product, elsewhere);
    const auto quiet = RegistryString(UninstallKey, L"QuietUninstallString");
    ASSERT_TRUE(quiet);

    // All is done when the command returns.
    ASSERT_EQ(RunAndWait(*quiet), 0u);
    EXPECT_EQ(ProcessExitCode(program_, 0ms), 0u) << "ended as at the end of a session";
    CloseHandle(program_);
    program_ = nullptr;
    EXPECT_FALSE(fs::exists(InstallDir()));
    EXPECT_FALSE(fs::exists(Shortcut()));
    EXPECT_FALSE(RegistryKeyExists(UninstallKey));
    EXPECT_FALSE(RegistryKeyExists(AppIdKey));
    EXPECT_FALSE(RegistryKeyExists(AppPathsKey));
    EXPECT_FALSE(RegistryString(RunKey, Product));
    EXPECT_EQ(RegistryString(RunOnceKey, Product), elsewhere);
    EXPECT_TRUE(fs::exists(SettingsFile()));
    EXPECT_EQ(RegistryString(EnvironmentKey, L"Path"), UsersOwnPath) << "the user's own stays";
}

TEST_F(Installer, SecondInstallThenPurgeRemovesTheSettingsToo) {
    ASSERT_EQ(RunAndWait(Quoted(Env(L"ZELVORA_TEST_SETUP")) + L" /S"), 0u);
    ASSERT_TRUE(fs::exists(Program()));
    EXPECT_EQ(FindWindowW(L"TformOption", Product), nullptr) << "no copy ran, none is started";
    const auto uninstall = RegistryString(UninstallKey, L"UninstallString");
    ASSERT_TRUE(uninstall);

    // The plain uninstall string hands over to a copy of itself in %TEMP% and ends at once.
    ASSERT_EQ(RunAndWait(*uninstall + L" /S /PURGE"), 0u);
    EXPECT_TRUE(WaitUntil([] { return !fs::exists(InstallDir()); }, 30s));
    EXPECT_TRUE(WaitUntil([] { return !fs::exists(SettingsFile().parent_path()); }, 30s));
    EXPECT_TRUE(WaitUntil([] { return !RegistryKeyExists(UninstallKey); }, 30s));
    EXPECT_FALSE(fs::exists(Shortcut()));
    EXPECT_EQ(RegistryString(EnvironmentKey, L"Path"), UsersOwnPath);
}

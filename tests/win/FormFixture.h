#pragma once
// The options window built for real under Wine, with every outside effect recorded instead.
#include "Application.h"
#include "Branding.h"
#include "MainForm.h"
#include "RegionalSettings.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

// What was applied, set by a test without going through Apply.
struct SchedulerTestAccess {
    static void SetAction(Scheduler& m, std::uint8_t code) { m.settings_.Action = code; }
    static void SetGracefulOnce(Scheduler& m, bool graceful) { m.gracefulOnce_ = graceful; }
};

// The action at `position` of the window's list, as the applied action.
inline void SetAppliedAction(TformOption& f, int position) {
    SchedulerTestAccess::SetAction(
        f.Model(), static_cast<std::uint8_t>(position >= 0 && position < f.cboJob.Count()
                                                 ? f.cboJob.ItemCode(position)
                                                 : position));
}

// The place of the applied action in the window's list; -1 when it is not there.
inline int AppliedPlace(const TformOption& f) {
    for (int i = 0; i < f.cboJob.Count(); ++i) {
        if (f.cboJob.ItemCode(i) == f.Model().Settings().Action)
            return i;
    }
    return -1;
}

// How wide a label's text is drawn in its own font, access-key marks left out.
inline int TextWidthOf(const Label& label) {
    WindowDc dc(label.Handle());
    const HGDIOBJ old = SelectObject(
        dc.get(), reinterpret_cast<HFONT>(SendMessageW(label.Handle(), WM_GETFONT, 0, 0)));
    std::wstring text = label.Text();
    std::erase(text, L'&');
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc.get(), old);
    return size.cx;
}

// A clock the test sets.
class SettableClock : public IClock {
public:
    TDateTime now = 45365.5; // 2024-03-14 12:00
    TDateTime Now() const override { return now; }
};

// The wake timer and execution state, recorded.
class RecordingWake : public IWakeApi {
public:
    // The universal time of the wake timer in force; empty when none is set.
    std::optional<TDateTime> wakeAt;
    bool awake = false;
    // Every execution-state request, in order.
    std::vector<bool> keepAwake;
    // The power plan's "Allow wake timers" as read, and whether Windows refuses the timer.
    WakeTimerSetting setting;
    bool refuseTimer = false;
    PowerResult SetWakeTimer(TDateTime utc) override {
        if (refuseTimer)
            return PowerResult::Refusal(L"Windows refused the wake timer", ERROR_NOT_SUPPORTED);
        wakeAt = utc;
        return PowerResult::Success();
    }
    void CancelWakeTimer() override { wakeAt.reset(); }
    void KeepAwake(bool on) override {
        awake = on;
        keepAwake.push_back(on);
    }
    // Each reason given, and how often the request was asserted anew while held.
    std::vector<std::wstring> reasons;
    int renewed = 0;
    void SetAwakeReason(const std::wstring& reason) override { reasons.push_back(reason); }
    void RenewKeepAwake() override {
        if (awake)
            ++renewed;
    }
    WakeTimerSetting ReadWakeTimerSetting() override { return setting; }
};

// A power library that reports what the test says and records the requests.
class RecordingPower : public IPowerApi {
public:
    bool hibernateAllowed = true;
    bool suspendAllowed = true;
    bool requestsSucceed = true;
    bool rightRemoved = false;
    DWORD lastError = ERROR_SUCCESS;
    std::vector<UINT> exitFlags;
    std::vector<bool> suspends; // the Hibernate argument of each suspend request

    HMODULE LoadLibraryExW(const wchar_t*, HANDLE, DWORD) override { return module(); }
    FARPROC GetProcAddress(HMODULE, const char*) override {
        // Any address will do: the calls come back to this object.
        return reinterpret_cast<FARPROC>(0x2000);
    }
    BOOL FreeLibrary(HMODULE) override { return TRUE; }
    BOOLEAN CallIsPwrHibernateAllowed(FARPROC) override { return hibernateAllowed; }
    BOOLEAN CallIsPwrSuspendAllowed(FARPROC) override { return suspendAllowed; }
    BOOLEAN CallSetSuspendState(FARPROC, DWORD hibernate, DWORD, DWORD) override {
        suspends.push_back(hibernate != 0);
        return requestsSucceed;
    }
    HANDLE GetCurrentProcess() override { return reinterpret_cast<HANDLE>(-1); }
    BOOL OpenProcessToken(HANDLE, DWORD, HANDLE* token) override {
        *token = reinterpret_cast<HANDLE>(0x10);
        return TRUE;
    }
    BOOL LookupPrivilegeValueW(const wchar_t*, const wchar_t*, LUID* luid) override {
        *luid = {};
        return TRUE;
    }
    BOOL AdjustTokenPrivileges(HANDLE, BOOL, TOKEN_PRIVILEGES*, DWORD, TOKEN_PRIVILEGES*,
                               DWORD*) override {
        // A right taken away by policy: the call succeeds and only the code tells.
        if (rightRemoved)
            lastError = ERROR_NOT_ALL_ASSIGNED;
        return TRUE;
    }
    BOOL CloseHandle(HANDLE) override { return TRUE; }
    BOOL ExitWindowsEx(UINT flags, DWORD) override {
        exitFlags.push_back(flags);
        return requestsSucceed;
    }
    // No capabilities to read: standby goes through the suspend request.
    BOOLEAN CallGetPwrCapabilities(FARPROC, SYSTEM_POWER_CAPABILITIES*) override { return FALSE; }
    DWORD GetLastError() override { return lastError; }
    void SetLastError(DWORD error) override { lastError = error; }
    BOOL TurnOffDisplay() override {
        ++displayOffs;
        return requestsSucceed;
    }
    BOOL LockWorkStation() override {
        ++locks;
        return requestsSucceed;
    }
    int displayOffs = 0;
    int locks = 0;

private:
    static HMODULE module() { return reinterpret_cast<HMODULE>(0x1000); }
};

// Programs run first, scripted: each start is recorded, refused with `refuseWith`, or gives a
// program that runs until the test sets its exit code.
class ScriptedPrograms : public IProgramStarter {
public:
    struct Started {
        std::wstring program;
        std::wstring folder;
        std::wstring commandLine;
    };
    std::vector<Started> started;
    std::uint32_t refuseWith = 0;
    // The exit code of the program started last; empty while it runs.
    std::shared_ptr<std::optional<std::uint32_t>> exitCode;

    ProgramStart Start(const ProgramLine& program, const std::wstring& commandLine) override {
        started.push_back({program.Program, program.Folder, commandLine});
        if (refuseWith != 0)
            return {nullptr, refuseWith};
        exitCode = std::make_shared<std::optional<std::uint32_t>>();
        return {std::make_unique<Program>(exitCode), 0};
    }

private:
    class Program : public IStartedProgram {
    public:
        explicit Program(std::shared_ptr<std::optional<std::uint32_t>> code)
            : code_(std::move(code)) {}
        std::optional<std::uint32_t> ExitCode() override { return *code_; }

    private:
        std::shared_ptr<std::optional<std::uint32_t>> code_;
    };
};

class RecordingHotKeys : public IHotKeyApi {
public:
    struct Call {
        bool registered; // false: withdrawn
        int id;
        UINT modifiers;
        UINT key;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    std::vector<int> refusedIds;

    bool Register(HWND, int id, UINT modifiers, UINT key) override {
        calls.push_back({true, id, modifiers, key});
        return std::find(refusedIds.begin(), refusedIds.end(), id) == refusedIds.end();
    }
    void Unregister(HWND, int id) override { calls.push_back({false, id, 0, 0}); }
};

class RecordingShell : public IShellApi {
public:
    struct Call {
        std::wstring verb;
        std::wstring file;
        int show;
    };
    std::vector<Call> calls;
    void Execute(HWND, const wchar_t* verb, const std::wstring& file, int show) override {
        calls.push_back({verb, file, show});
    }
};

// The autostart keys in memory; writes under one key can be refused.
class MemoryRegistry {
public:
    std::map<std::wstring, std::map<std::wstring, std::wstring>> keys;
    std::wstring refuseWritesUnder;

    std::unique_ptr<IAutoStartStore> Open() { return std::make_unique<Store>(*this); }
    bool Has(const wchar_t* key, const wchar_t* name = AutoStartValueName) {
        return keys[key].count(name) > 0;
    }

private:
    class Store : public IAutoStartStore {
    public:
        explicit Store(MemoryRegistry& r) : r_(r) {}
        bool OpenKey(const std::wstring& path) override {
            open_ = path;
            r_.keys[path];
            return true;
        }
        void WriteString(const std::wstring& name, const std::wstring& value) override {
            if (open_ == r_.refuseWritesUnder)
                throw std::runtime_error("refused");
            r_.keys[open_][name] = value;
        }
        bool DeleteValue(const std::wstring& name) override { return r_.keys[open_].erase(name); }
        void CloseKey() override { open_.clear(); }
        std::optional<TRegistryBytes> ReadBytes(const std::wstring&, const std::wstring&) override {
            return std::nullopt;
        }

    private:
        MemoryRegistry& r_;
        std::wstring open_;
    };
    friend class Store;
};

class RecordingErrorBox : public IErrorBox {
public:
    struct Shown {
        HWND owner;
        std::wstring text;
        std::wstring title;
    };
    std::vector<Shown> shown;
    // Runs while a box is up, as the user's answer would come.
    std::function<void()> onShow;
    void Show(HWND owner, const std::wstring& text, const std::wstring& title) override {
        shown.push_back({owner, text, title});
        if (onShow)
            onShow();
    }
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> t;
        for (const auto& s : shown)
            t.push_back(s.text);
        return t;
    }
};

// Builds a fresh options window per test; the settings live in a folder of the test's own.
class FormFixture : public testing::Test {
protected:
    std::shared_ptr<SettableClock> clock = std::make_shared<SettableClock>();
    std::shared_ptr<RecordingPower> power = std::make_shared<RecordingPower>();
    std::shared_ptr<RecordingHotKeys> hotKeys = std::make_shared<RecordingHotKeys>();
    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
    std::shared_ptr<RecordingErrorBox> errors = std::make_shared<RecordingErrorBox>();
    std::shared_ptr<RecordingWake> wake = std::make_shared<RecordingWake>();
    std::shared_ptr<ScriptedPrograms> programs = std::make_shared<ScriptedPrograms>();
    // What Browse gives; empty: the user cancelled it.
    std::optional<std::wstring> browsedFile;
    // What the user's formats are when the window reads them again.
    RegionalSettings regionalNow = RegionalPresets::EnUs();
    MemoryRegistry registry;
    std::vector<unsigned> sleeps;
    std::filesystem::path appData;

    void SetUp() override {
        appData = std::filesystem::temp_directory_path() /
                  (L"zelvora-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                   std::to_wstring(++counter_));
        std::filesystem::remove_all(appData);
        // A later start, as most are: the first one says where the program lives.
        std::filesystem::create_directories(appData / L"Zelvora");
        // As the program entry does.
        Application::Instance().Title = Branding::ProductName;
        Application::Instance().SetErrorBox(errors);
    }

    void TearDown() override {
        form.reset();
        std::error_code ignored;
        std::filesystem::remove_all(appData, ignored);
    }

    FormServices Services(const std::wstring& commandLine = L"zelvora.exe") {
        FormServices s = FormServices::System();
        s.Clock = clock;
        s.Power = power;
        s.HotKeys = hotKeys;
        s.Shell = shell;
        s.OpenRegistry = [this] { return registry.Open(); };
        s.Sleep = [this](unsigned ms) { sleeps.push_back(ms); };
        s.CommandLine = commandLine;
        s.Regional = RegionalPresets::EnUs();
        s.ReadRegional = [this] { return regionalNow; };
        s.Wake = wake;
        s.Programs = programs;
        s.ChooseProgramFile = [this](HWND) { return browsedFile; };
        s.LocalAppDataFolder = [this] { return std::optional<std::wstring>(appData.wstring()); };
        return s;
    }

    std::wstring SettingsPath() const {
        return (appData / L"Zelvora" / L"Configuration.ini").wstring();
    }
    // The settings file as the test gives it, byte for byte.
    void WriteSettings(const std::string& bytes) {
        std::filesystem::create_directories(appData / L"Zelvora");
        std::ofstream(std::filesystem::path(SettingsPath()), std::ios::binary | std::ios::trunc)
            << bytes;
    }

    // Creates the window, which runs the creation step; it stays hidden.
    TformOption& Create(FormServices s) {
        form = std::make_unique<TformOption>(std::move(s));
        form->Create();
        return *form;
    }
    TformOption& Create() { return Create(Services()); }

    // As Apply leaves a date schedule due at the local time `action`.
    // `applied`: the inputs it was applied with; a date schedule when not given.
    static void ArmAt(TformOption& f, TDateTime action, bool armed = true,
                      const TScheduleInput* applied = nullptr) {
        TScheduleInput date;
        date.ScheduleType = skDate;
        if (applied)
            date = *applied;
        Scheduler& m = f.Model();
        m.FSchedule.Apply(date, Deadline::At(action), armed);
        m.FActionTime = action;
        m.FTriggerTime = WholeSecond(AddMinutes(action, -1));
        m.SetScheduleActive(armed);
    }

    std::unique_ptr<TformOption> form;

private:
    static inline int counter_ = 0;
};

// The wake timer, the keeping awake and the wake-timer setting, through the system-call seam.
#include <gtest/gtest.h>

#include "Branding.h"
#include "DueTime.h"
#include "WakeSystemApi.h"
#include "WakeTime.h"
#include "WinWakeApi.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Keeps each character below 0x80 and writes '?' for any other, so recorded calls stay plain
// narrow text. An empty input gives an empty string.
std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t c : text) {
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return narrow;
}

// Gives the reason of a timer or power request as it appears in the recorded calls: the reason
// quoted, or a fixed marker when the context is missing or its version or flags are not those of a
// simple string. A wrong context then shows up as a mismatch in the expected call list.
std::string Reason(const REASON_CONTEXT* context) {
    if (context == nullptr) {
        return "no context";
    }
    if (context->Version != POWER_REQUEST_CONTEXT_VERSION ||
        context->Flags != POWER_REQUEST_CONTEXT_SIMPLE_STRING) {
        return "not a simple string";
    }
    return "\"" + Narrow(context->Reason.SimpleReasonString) + "\"";
}

// Records each call as text, in order; handles are numbered as they are made.
class RecordingWakeSystem final : public IWakeSystemApi {
public:
    // Every call into the seam appends one entry. Tests compare the whole list, so both order and
    // count matter.
    Calls calls;
    // When false, creating the timer returns null and leaves ERROR_ACCESS_DENIED as the last
    // error.
    bool timerCreated = true;
    // When false, SetWaitableTimerEx fails with ERROR_PROC_NOT_FOUND, as if the entry point were
    // absent. The code under test then calls SetWaitableTimer with the resume flag.
    bool exEntryPresent = true;
    BOOL timerAccepted = TRUE;
    // Timer leaves this as the last error after a refusal and even after a success. A success that
    // leaves ERROR_NOT_SUPPORTED behind is reported as not done.
    DWORD errorAfterTimer = ERROR_SUCCESS;
    bool requestsPresent = true;
    bool modernStandby = false;
    // Copied into ACLineStatus. The tests use 0 for battery, 1 for mains and 255 for unknown.
    BYTE lineStatus = 1;
    DWORD readError = ERROR_SUCCESS;
    DWORD allowWakeTimers = 1;
    // The due time of each set, in call order, whichever of the two set calls made it.
    std::vector<LONGLONG> dueTimes;
    // Handles made and not yet closed. Tests end expecting zero, so every created timer or request
    // must be closed.
    int open = 0;

    HANDLE CreateWaitableTimerW() override {
        calls.push_back("CreateWaitableTimerW()");
        if (!timerCreated) {
            lastError_ = ERROR_ACCESS_DENIED;
            return nullptr;
        }
        return New();
    }
    BOOL SetWaitableTimerEx(HANDLE timer, const LARGE_INTEGER* due,
                            REASON_CONTEXT* context) override {
        calls.push_back("SetWaitableTimerEx(" + Name(timer) + ", " + Reason(context) + ")");
        if (!exEntryPresent) {
            lastError_ = ERROR_PROC_NOT_FOUND;
            return FALSE;
        }
        return Timer(due);
    }
    BOOL SetWaitableTimer(HANDLE timer, const LARGE_INTEGER* due, BOOL resume) override {
        calls.push_back("SetWaitableTimer(" + Name(timer) + ", resume " + std::to_string(resume) +
                        ")");
        return Timer(due);
    }
    BOOL CancelWaitableTimer(HANDLE timer) override {
        calls.push_back("CancelWaitableTimer(" + Name(timer) + ")");
        return TRUE;
    }
    HANDLE PowerCreateRequest(REASON_CONTEXT* context) override {
        calls.push_back("PowerCreateRequest(" + Reason(context) + ")");
        if (!requestsPresent) {
            lastError_ = ERROR_PROC_NOT_FOUND;
            return INVALID_HANDLE_VALUE;
        }
        return New();
    }
    BOOL PowerSetRequest(HANDLE request, POWER_REQUEST_TYPE type) override {
        calls.push_back("PowerSetRequest(" + Name(request) + ", " +
                        (type == PowerRequestSystemRequired      ? "SystemRequired"
                         : type == PowerRequestExecutionRequired ? "ExecutionRequired"
                                                                 : "other") +
                        ")");
        return TRUE;
    }
    EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags) override {
        calls.push_back(flags == (ES_CONTINUOUS | ES_SYSTEM_REQUIRED) ? "ExecutionState(awake)"
                        : flags == ES_CONTINUOUS                      ? "ExecutionState(released)"
                                                                      : "ExecutionState(other)");
        // Returns ES_CONTINUOUS whatever the flags, so the code under test never gets a real
        // previous state.
        return ES_CONTINUOUS;
    }
    BOOL CloseHandle(HANDLE handle) override {
        calls.push_back("CloseHandle(" + Name(handle) + ")");
        // Decremented for any handle, so a handle closed twice would drive the count below zero
        // and fail the open-handle checks.
        --open;
        return TRUE;
    }
    DWORD GetLastError() override { return lastError_; }
    void SetLastError(DWORD error) override { lastError_ = error; }
    BOOL GetSystemPowerStatus(SYSTEM_POWER_STATUS* status) override {
        *status = {};
        status->ACLineStatus = lineStatus;
        return TRUE;
    }
    // Records which power source's setting was asked for. It writes the configured value even when
    // it returns an error, and returns readError as the result code.
    DWORD ReadAllowWakeTimers(bool battery, DWORD* value) override {
        calls.push_back(battery ? "ReadAllowWakeTimers(battery)" : "ReadAllowWakeTimers(mains)");
        *value = allowWakeTimers;
        return readError;
    }
    bool ModernStandby() override { return modernStandby; }

private:
    DWORD lastError_ = 0xDEAD;
    int made_ = 0;

    // Handles are multiples of 0x100 numbered from one: the second is 0x200. Name divides back, so
    // calls read #1, #2 and so on.
    HANDLE New() {
        ++open;
        return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x100 * ++made_));
    }
    static std::string Name(HANDLE handle) {
        return "#" + std::to_string(reinterpret_cast<INT_PTR>(handle) / 0x100);
    }
    // Shared by both set calls: records the due time, then either fails with errorAfterTimer or
    // succeeds while still leaving errorAfterTimer behind when it is set.
    BOOL Timer(const LARGE_INTEGER* due) {
        dueTimes.push_back(due->QuadPart);
        if (!timerAccepted) {
            lastError_ = errorAfterTimer;
            return FALSE;
        }
        // The real call leaves ERROR_NOT_SUPPORTED behind where it cannot resume the computer.
        if (errorAfterTimer != ERROR_SUCCESS) {
            lastError_ = errorAfterTimer;
        }
        return TRUE;
    }
};

// The reason the wake timer must carry: the Branding product name and a fixed phrase, quoted as
// Reason formats it.
const std::string WakeReason =
    "\"" + Narrow(Branding::ProductName) + ": waking for a scheduled action\"";

// 2024-03-14 12:00:00 UTC.
constexpr TDateTime Noon = 45365.5;

// Builds the expected due time apart from the code under test. The SYSTEMTIME fields are year,
// month, day of week, day, hour, minute, second and millisecond, and the conversion ignores the
// day of week. The two FILETIME halves join into one 64-bit count of 100-nanosecond units.
LONGLONG FileTimeOfNoon() {
    const SYSTEMTIME noon{2024, 3, 4, 14, 12, 0, 0, 0};
    FILETIME ft{};
    EXPECT_TRUE(SystemTimeToFileTime(&noon, &ft));
    return static_cast<LONGLONG>((ULONGLONG{ft.dwHighDateTime} << 32) | ft.dwLowDateTime);
}

// Both sets use one timer handle, #1. The due times are positive, which the waitable-timer API
// reads as absolute. The extra 1500 ms is 1500 × 10000 = 15000000 FILETIME units.
TEST(WakeTimer, IsAbsoluteUniversalTimeWithAWakeReason) {
    RecordingWakeSystem system;
    {
        WinWakeApi wake(system);
        EXPECT_TRUE(wake.SetWakeTimer(Noon));
        EXPECT_TRUE(wake.SetWakeTimer(FromMs(ToMs(Noon) + 1500)));
        // Leaving the scope destroys wake, which must close its timer: hence CloseHandle(#1) last
        // and no handle left open.
        wake.CancelWakeTimer();
    }
    EXPECT_EQ(system.dueTimes,
              (std::vector<LONGLONG>{FileTimeOfNoon(), FileTimeOfNoon() + 15000000}));
    EXPECT_EQ(system.calls,
              (Calls{"CreateWaitableTimerW()", "SetWaitableTimerEx(#1, " + WakeReason + ")",
                     "SetWaitableTimerEx(#1, " + WakeReason + ")", "CancelWaitableTimer(#1)",
                     "CloseHandle(#1)"}));
    EXPECT_EQ(system.open, 0);
}

TEST(WakeTimer, RefusalsAreReported) {
    // Each row sets up the recording system, then gives the expected Done flag, last error and
    // last recorded call.
    const struct {
        const char* name;
        void (*setUp)(RecordingWakeSystem&);
        bool done;
        DWORD error;
        const char* lastCall;
    } rows[] = {
        {"set", [](RecordingWakeSystem&) {}, true, ERROR_SUCCESS, "SetWaitableTimerEx(#1, reason)"},
        {"no resume here: success with ERROR_NOT_SUPPORTED",
         [](RecordingWakeSystem& s) { s.errorAfterTimer = ERROR_NOT_SUPPORTED; }, false,
         ERROR_NOT_SUPPORTED, "SetWaitableTimerEx(#1, reason)"},
        {"refused",
         [](RecordingWakeSystem& s) {
             s.timerAccepted = FALSE;
             s.errorAfterTimer = ERROR_ACCESS_DENIED;
         },
         false, ERROR_ACCESS_DENIED, "SetWaitableTimerEx(#1, reason)"},
        {"no timer", [](RecordingWakeSystem& s) { s.timerCreated = false; }, false,
         ERROR_ACCESS_DENIED, "CreateWaitableTimerW()"},
        {"no SetWaitableTimerEx: the resume flag instead",
         [](RecordingWakeSystem& s) { s.exEntryPresent = false; }, true, ERROR_SUCCESS,
         "SetWaitableTimer(#1, resume 1)"},
        {"no SetWaitableTimerEx, no resume",
         [](RecordingWakeSystem& s) {
             s.exEntryPresent = false;
             s.errorAfterTimer = ERROR_NOT_SUPPORTED;
         },
         false, ERROR_NOT_SUPPORTED, "SetWaitableTimer(#1, resume 1)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingWakeSystem system;
        row.setUp(system);
        WinWakeApi wake(system);
        const PowerResult result = wake.SetWakeTimer(Noon);
        EXPECT_EQ(result.Done, row.done);
        EXPECT_EQ(result.Error, row.error);
        // The reason text depends on Branding, so it is replaced by the word reason before the
        // last call is compared.
        std::string last = system.calls.back();
        if (const auto at = last.find(WakeReason); at != std::string::npos) {
            last.replace(at, WakeReason.size(), "reason");
        }
        EXPECT_EQ(last, row.lastCall);
        // Every failure carries the same refusal sentence and some non-empty explanation.
        if (!row.done) {
            EXPECT_EQ(result.Refused, L"Windows refused to wake the computer with a timer");
            EXPECT_FALSE(result.Reason.empty());
        }
    }
}

TEST(WakeTimer, WakesTheLeadBeforeTheWarning) {
    const TDateTime warning = Noon;
    // A time the given number of seconds before the warning, kept to the millisecond.
    const auto minus = [&](int seconds) { return FromMs(ToMs(warning) - seconds * 1000LL); };
    const struct {
        const char* name;
        TDateTime now;
        TDateTime wake;
    } rows[] = {
        {"an hour ahead", minus(3600), minus(WakeLeadSeconds)},
        {"just over the lead ahead", minus(WakeLeadSeconds + 1), minus(WakeLeadSeconds)},
        {"the lead has begun: wake for the warning itself", minus(WakeLeadSeconds), warning},
        {"a minute ahead", minus(60), warning},
        {"the warning has passed", FromMs(ToMs(warning) + 5000), warning},
    };
    EXPECT_GE(WakeLeadSeconds, 120) << "shorter than a slow resume";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // With now more than WakeLeadSeconds ahead, the timer wakes the lead before the warning.
        // Once the lead has begun, or the warning is already past, it wakes for the warning
        // itself.
        EXPECT_EQ(ToMs(WakeTimeFor(warning, row.now)), ToMs(row.wake));
    }
}

TEST(WakeTimerSetting, IsReadForThePowerSourceInUse) {
    // Each row gives the line status, read result and stored value, then the expected read call,
    // power source, classification and message. An empty message means the setting lets the timer
    // wake.
    const struct {
        const char* name;
        BYTE line;
        DWORD readError, value;
        const char* read;
        bool onBattery;
        WakeTimers allowed;
        const wchar_t* message;
    } rows[] = {
        {"on mains, enabled", 1, 0, 1, "ReadAllowWakeTimers(mains)", false, WakeTimers::Enabled,
         L""},
        {"on mains, disabled", 1, 0, 0, "ReadAllowWakeTimers(mains)", false, WakeTimers::Disabled,
         L"A sleeping computer will not be woken for the action: \"Allow wake timers\" is "
         L"disabled in the power plan when plugged in."},
        {"on battery, disabled", 0, 0, 0, "ReadAllowWakeTimers(battery)", true,
         WakeTimers::Disabled,
         L"A sleeping computer will not be woken for the action: \"Allow wake timers\" is "
         L"disabled in the power plan when on battery."},
        {"on battery, important wake timers only", 0, 0, 2, "ReadAllowWakeTimers(battery)", true,
         WakeTimers::ImportantOnly,
         L"A sleeping computer will not be woken for the action: \"Allow wake timers\" is set to "
         L"important wake timers only in the power plan when on battery."},
        {"on battery, enabled", 0, 0, 1, "ReadAllowWakeTimers(battery)", true, WakeTimers::Enabled,
         L""},
        {"line status unknown counts as mains", 255, 0, 0, "ReadAllowWakeTimers(mains)", false,
         WakeTimers::Disabled, nullptr},
        {"setting unreadable", 0, ERROR_FILE_NOT_FOUND, 0, "ReadAllowWakeTimers(battery)", true,
         WakeTimers::Unknown, L""},
        {"value unknown", 1, 0, 7, "ReadAllowWakeTimers(mains)", false, WakeTimers::Unknown, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingWakeSystem system;
        system.lineStatus = row.line;
        system.readError = row.readError;
        system.allowWakeTimers = row.value;
        WinWakeApi wake(system);
        const WakeTimerSetting setting = wake.ReadWakeTimerSetting();
        EXPECT_EQ(system.calls, Calls{row.read});
        EXPECT_EQ(setting.OnBattery, row.onBattery);
        EXPECT_EQ(setting.Allowed, row.allowed);
        // A null message marks a row whose text is not checked. Putting "x" in its place makes the
        // row expect Wakes() to be false.
        EXPECT_EQ(setting.Wakes(), std::wstring(row.message ? row.message : L"x").empty());
        if (row.message != nullptr) {
            EXPECT_EQ(Narrow(WakeTimersOffMessage(setting)), Narrow(row.message));
        }
    }
}

TEST(KeepAwake, HoldsAPowerRequestWithTheReasonAndReleasesIt) {
    const std::string first = "\"Zelvora: waiting for downloads to finish\"";
    const std::string second = "\"Zelvora: counting down to Turn Off\"";
    // The same sequence runs for both standby kinds. With Modern Standby each request is also set
    // as ExecutionRequired; without it, only as SystemRequired.
    for (const bool modernStandby : {false, true}) {
        SCOPED_TRACE(modernStandby ? "Modern Standby" : "S3");
        RecordingWakeSystem system;
        system.modernStandby = modernStandby;
        const auto set = [&](int n) {
            Calls calls = {"PowerSetRequest(#" + std::to_string(n) + ", SystemRequired)"};
            if (modernStandby) {
                calls.push_back("PowerSetRequest(#" + std::to_string(n) + ", ExecutionRequired)");
            }
            return calls;
        };
        Calls expected;
        const auto add = [&](const Calls& calls) {
            expected.insert(expected.end(), calls.begin(), calls.end());
        };
        {
            WinWakeApi wake(system);
            wake.SetAwakeReason(L"Zelvora: waiting for downloads to finish");
            EXPECT_EQ(system.calls, Calls{}) << "a reason alone asks nothing";
            wake.KeepAwake(true);
            add({"PowerCreateRequest(" + first + ")"});
            add(set(1));
            // Asking again while a request is already held adds no call, and neither does setting
            // the same reason again below.
            wake.KeepAwake(true);
            // A new reason: the new request is set before the old one goes, so no gap.
            wake.SetAwakeReason(L"Zelvora: counting down to Turn Off");
            add({"PowerCreateRequest(" + second + ")"});
            add(set(2));
            add({"CloseHandle(#1)"});
            wake.SetAwakeReason(L"Zelvora: counting down to Turn Off");
            // After a resume.
            wake.RenewKeepAwake();
            add({"PowerCreateRequest(" + second + ")"});
            add(set(3));
            add({"CloseHandle(#2)"});
            // Releasing closes the current request once. A second release, or a renewal while
            // released, does nothing. The next KeepAwake(true) makes a fresh request under the
            // latest reason.
            wake.KeepAwake(false);
            add({"CloseHandle(#3)"});
            wake.KeepAwake(false);
            wake.RenewKeepAwake();
            wake.KeepAwake(true);
            add({"PowerCreateRequest(" + second + ")"});
            add(set(4));
        }
        // Gone with the object.
        add({"CloseHandle(#4)"});
        EXPECT_EQ(system.calls, expected);
        EXPECT_EQ(system.open, 0);
    }
}

TEST(KeepAwake, FallsBackToTheExecutionStateWithoutPowerRequests) {
    RecordingWakeSystem system;
    // PowerCreateRequest now fails. Each KeepAwake(true) tries it again before falling back to the
    // thread execution state, and destruction releases that state. With no reason set, the default
    // text below is used.
    system.requestsPresent = false;
    {
        WinWakeApi wake(system);
        wake.KeepAwake(true);
        wake.KeepAwake(false);
        wake.KeepAwake(true);
    }
    const std::string create = "PowerCreateRequest(\"" + Narrow(Branding::ProductName) +
                               ": keeping the computer on for a schedule\")";
    EXPECT_EQ(system.calls, (Calls{create, "ExecutionState(awake)", "ExecutionState(released)",
                                   create, "ExecutionState(awake)", "ExecutionState(released)"}));
}

// Reading the setting acts on nothing; it must come back and leave the power library unloaded.
TEST(WakeTimerSetting, TheRealReadingReleasesThePowerLibrary) {
    ASSERT_EQ(GetModuleHandleW(L"POWRPROF.dll"), nullptr) << "loaded before the test";
    // The default-constructed WinWakeApi reads the real system. Its values depend on the machine,
    // so they are only printed.
    const WakeTimerSetting setting = WinWakeApi().ReadWakeTimerSetting();
    std::printf("on battery %d, allow wake timers %d\n", setting.OnBattery,
                static_cast<int>(setting.Allowed));
    EXPECT_EQ(GetModuleHandleW(L"POWRPROF.dll"), nullptr) << "left loaded";
}

} // namespace

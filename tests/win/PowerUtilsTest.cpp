/*
 * Tests the power actions (turn off, restart, log off, standby, hibernate, lock and display off)
 * and the capability queries against RecordingPowerApi, a fake IPowerApi that logs each call as
 * text and answers according to its public switches. Helpers such as Switch, ExitRequest,
 * SuspendRequest and ReadStates build the expected call lists, and each list is compared whole, so
 * order, arguments and any extra call all count. The fake also counts loaded modules and open
 * tokens, and ExpectNothingHeld checks that both return to zero on every path, including paths
 * where a call throws. The two last tests use the real system and call only the query functions,
 * comparing them with the power library's own answers.
 */
#include <gtest/gtest.h>

#include "ActionRunner.h"
#include "PowerApi.h"
#include "PowerUtils.h"
#include "SystemErrorText.h"
#include "WinPowerApi.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Formats as lowercase hex with a 0x prefix and no padding, so an all-ones DWORD reads 0xffffffff
// and zero reads 0x0; the expected strings below rely on exactly this form. The widest value needs
// 18 characters plus the terminator, which fits in the 24.
std::string Hex(std::uint64_t value) {
    char text[24];
    snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// Truncates each wide character to a char, which is enough for the ASCII names these tests pass; a
// null pointer records as the word null, e.g. the system name in LookupPrivilegeValueW.
std::string Narrow(const wchar_t* text) {
    if (text == nullptr) {
        return "null";
    }
    std::string result;
    for (; *text != L'\0'; ++text) {
        result += static_cast<char>(*text);
    }
    return result;
}

// Records every call as text, in order, and answers as its switches say. A call whose name is
// in `throwIn` is recorded and then throws, as a faulty or unexpected system would.
class RecordingPowerApi final : public IPowerApi {
public:
    // Every call in order, as the text Record built; tests compare this whole vector with an
    // expected list.
    Calls calls;

    // Every switch defaults to success, so a test sets only the one answer it wants to break.
    bool libraryPresent = true;
    // Entry names that GetProcAddress reports as absent by returning null.
    std::vector<std::string> missingEntries;
    BOOLEAN hibernateAllowed = TRUE;
    BOOLEAN suspendAllowed = TRUE;
    BOOLEAN suspendAccepted = TRUE;
    bool tokenOpens = true;
    bool lookupSucceeds = true;
    bool enablingAccepted = true;
    bool disablingAccepted = true;
    bool exitAccepted = true;
    BOOL displayOffAccepted = TRUE;
    BOOL lockAccepted = TRUE;
    // What GetPwrCapabilities reports: an S3 PC with a full hibernation file unless told.
    BOOLEAN capabilitiesRead = TRUE;
    BOOLEAN s1 = FALSE, s2 = FALSE, s3 = TRUE, aoac = FALSE;
    // Also decides HiberFilePresent in GetPwrCapabilities: a type of zero reports no hibernation
    // file at all.
    BYTE hiberFileType = 2;
    // The last-error code each named call leaves behind.
    std::map<std::string, DWORD> errorAfter;
    std::string throwIn;

    // Raised on each successful load or token open and lowered on each release, so zero at the end
    // means every acquire was matched.
    int modulesHeld = 0;
    int tokensHeld = 0;

    HMODULE LoadLibraryExW(const wchar_t* fileName, HANDLE file, DWORD flags) override {
        Record("LoadLibraryExW(" + Narrow(fileName) + ", " + (file ? "file" : "null") + ", " +
               Hex(flags) + ")");
        if (!libraryPresent) {
            return nullptr;
        }
        // Only a successful load is counted, so a failed load needs no FreeLibrary to balance.
        ++modulesHeld;
        return Module;
    }
    FARPROC GetProcAddress(HMODULE module, const char* procName) override {
        const std::string name = procName;
        Record("GetProcAddress(" + std::string(module == Module ? "module" : "?") + ", " + name +
               ")");
        for (const auto& missing : missingEntries) {
            if (missing == name) {
                return nullptr;
            }
        }
        return EntryFor(name);
    }
    BOOL FreeLibrary(HMODULE module) override {
        // Lowered before Record, so the count stays right even when throwIn names FreeLibrary and
        // Record throws.
        --modulesHeld;
        Record(std::string("FreeLibrary(") + (module == Module ? "module" : "?") + ")");
        return TRUE;
    }

    BOOLEAN CallIsPwrHibernateAllowed(FARPROC entry) override {
        Record(EntryName(entry, "IsPwrHibernateAllowed") + "()");
        return hibernateAllowed;
    }
    BOOLEAN CallIsPwrSuspendAllowed(FARPROC entry) override {
        Record(EntryName(entry, "IsPwrSuspendAllowed") + "()");
        return suspendAllowed;
    }
    BOOLEAN CallSetSuspendState(FARPROC entry, DWORD hibernate, DWORD forceCritical,
                                DWORD disableWakeEvent) override {
        Record(EntryName(entry, "SetSuspendState") + "(" + Hex(hibernate) + ", " +
               Hex(forceCritical) + ", " + Hex(disableWakeEvent) + ")");
        return suspendAccepted;
    }
    BOOLEAN CallGetPwrCapabilities(FARPROC entry, SYSTEM_POWER_CAPABILITIES* caps) override {
        Record(EntryName(entry, "GetPwrCapabilities") + "()");
        *caps = {};
        caps->SystemS1 = s1;
        caps->SystemS2 = s2;
        caps->SystemS3 = s3;
        caps->SystemS4 = TRUE;
        caps->HiberFilePresent = hiberFileType != 0;
        // Where the current headers name them: AoAc and HiberFileType.
        std::memcpy(reinterpret_cast<BYTE*>(caps) + 0x14, &aoac, 1);
        std::memcpy(reinterpret_cast<BYTE*>(caps) + 0x16, &hiberFileType, 1);
        return capabilitiesRead;
    }

    HANDLE GetCurrentProcess() override {
        Record("GetCurrentProcess()");
        return Process;
    }
    BOOL OpenProcessToken(HANDLE process, DWORD desiredAccess, HANDLE* token) override {
        Record(std::string("OpenProcessToken(") + (process == Process ? "process" : "?") + ", " +
               Hex(desiredAccess) + ")");
        if (!tokenOpens) {
            *token = nullptr;
            return FALSE;
        }
        ++tokensHeld;
        *token = Token;
        return TRUE;
    }
    BOOL LookupPrivilegeValueW(const wchar_t* systemName, const wchar_t* name,
                               LUID* luid) override {
        Record("LookupPrivilegeValueW(" + Narrow(systemName) + ", " + Narrow(name) + ")");
        if (!lookupSucceeds) {
            return FALSE;
        }
        *luid = LUID{ShutdownLuid, 0};
        return TRUE;
    }
    BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAllPrivileges, TOKEN_PRIVILEGES* newState,
                               DWORD bufferLength, TOKEN_PRIVILEGES* previousState,
                               DWORD* returnLength) override {
        // Only the first entry is read and recorded; Switch expects a count of 1.
        const auto& entry = newState->Privileges[0];
        Record(std::string("AdjustTokenPrivileges(") + (token == Token ? "token" : "?") + ", " +
               std::to_string(disableAllPrivileges) + ", count " +
               std::to_string(newState->PrivilegeCount) + ", luid " +
               std::to_string(entry.Luid.LowPart) + ":" + std::to_string(entry.Luid.HighPart) +
               ", attributes " + Hex(entry.Attributes) + ", length " +
               std::to_string(bufferLength) + ", previous " + (previousState ? "record" : "null") +
               ", returned " + (returnLength ? std::to_string(*returnLength) : "null") + ")");
        if (previousState != nullptr) {
            // The real call fills up to the buffer length; so does this one.
            ZeroMemory(previousState, bufferLength);
        }
        // The answer depends on whether this call switches the privilege on (SE_PRIVILEGE_ENABLED)
        // or off, so a test can refuse one direction only.
        return (entry.Attributes & SE_PRIVILEGE_ENABLED) ? enablingAccepted : disablingAccepted;
    }
    BOOL CloseHandle(HANDLE handle) override {
        if (handle == Token) {
            // Only the fake's token is counted; the token is released before Record, as in
            // FreeLibrary.
            --tokensHeld;
        }
        Record(std::string("CloseHandle(") + (handle == Token ? "token" : "?") + ")");
        return TRUE;
    }

    BOOL ExitWindowsEx(UINT flags, DWORD reason) override {
        Record("ExitWindowsEx(" + std::to_string(flags) + ", " + std::to_string(reason) + ")");
        return exitAccepted;
    }

    // The last error holds whatever Record's errorAfter or SetLastError last stored; no call
    // clears it.
    DWORD GetLastError() override { return lastError_; }
    void SetLastError(DWORD error) override { lastError_ = error; }

    BOOL TurnOffDisplay() override {
        Record("TurnOffDisplay()");
        return displayOffAccepted;
    }
    BOOL LockWorkStation() override {
        Record("LockWorkStation()");
        return lockAccepted;
    }

private:
    // Made-up handle values that are never dereferenced; they let the recorded text tell the right
    // handle from a stray one.
    static inline const HMODULE Module = reinterpret_cast<HMODULE>(0x10000);
    static inline const HANDLE Process = reinterpret_cast<HANDLE>(-1);
    static inline const HANDLE Token = reinterpret_cast<HANDLE>(0x2000);
    static constexpr DWORD ShutdownLuid = 19;
    static constexpr std::array<const char*, 4> EntryNames = {
        "IsPwrHibernateAllowed", "IsPwrSuspendAllowed", "SetSuspendState", "GetPwrCapabilities"};
    // Stays non-zero until a call named in errorAfter, or SetLastError, changes it.
    DWORD lastError_ = 0xDEAD;

    // Records the call, then applies every errorAfter entry whose name followed by "(" begins the
    // call, then throws if throwIn matches the same way. Recording before the throw keeps the
    // failing call in calls, which the call-list checks rely on; the parenthesis stops a name from
    // matching a longer one that shares its start.
    void Record(const std::string& call) {
        calls.push_back(call);
        for (const auto& [name, error] : errorAfter) {
            if (call.rfind(name + "(", 0) == 0) {
                lastError_ = error;
            }
        }
        if (!throwIn.empty() && call.rfind(throwIn + "(", 0) == 0) {
            throw std::runtime_error("failure in " + throwIn);
        }
    }

    // A distinct made-up address per entry, so a call through the wrong one shows.
    static FARPROC EntryFor(const std::string& name) {
        for (std::size_t i = 0; i < EntryNames.size(); ++i) {
            if (name == EntryNames[i]) {
                // E.g. SetSuspendState, at index 2, gets 0x30020, and any name not listed gets
                // 0x3FFF0.
                return reinterpret_cast<FARPROC>(0x30000 + 0x10 * i);
            }
        }
        return reinterpret_cast<FARPROC>(0x3FFF0);
    }
    static std::string EntryName(FARPROC entry, const char* expected) {
        // The expected name is recorded only if the fake was handed the address GetProcAddress
        // gave for that very name; any other address changes the text and fails the call-list
        // comparison.
        return entry == EntryFor(expected) ? expected : std::string("wrong entry for ") + expected;
    }
};

// Flag 0x800 is LOAD_LIBRARY_SEARCH_SYSTEM32, the flag the real-system test below also passes,
// with no file handle.
const std::string LoadPowerLibraryCall = "LoadLibraryExW(POWRPROF.dll, null, 0x800)";
const std::string FreePowerLibraryCall = "FreeLibrary(module)";

std::string Lookup(const std::string& entry) {
    return "GetProcAddress(module, " + entry + ")";
}

// The five calls SetPrivilege makes when nothing fails. 0x28 is TOKEN_ADJUST_PRIVILEGES |
// TOKEN_QUERY, length 16 is sizeof(TOKEN_PRIVILEGES) with its one entry, and a previous-state
// record is passed with a returned length that holds 0 going in.
Calls Switch(const std::string& attributes) {
    return {"GetCurrentProcess()", "OpenProcessToken(process, 0x28)",
            "LookupPrivilegeValueW(null, SeShutdownPrivilege)",
            "AdjustTokenPrivileges(token, 0, count 1, luid 19:0, attributes " + attributes +
                ", length 16, previous record, returned 0)",
            "CloseHandle(token)"};
}

// Concatenates the parts in the order given, so expected sequences read in the order the calls
// happen.
Calls Join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// 0x2 is SE_PRIVILEGE_ENABLED; 0x0 switches the privilege off again.
const Calls PrivilegeOn = Switch("0x2");
const Calls PrivilegeOff = Switch("0x0");

// SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_OTHER | SHTDN_REASON_FLAG_PLANNED.
static_assert(PlannedShutdownReason == 0x80040000);

Calls ExitRequest(const std::string& flags) {
    // The reason 2147745792 is 0x80040000 from the static_assert above, printed in decimal as
    // std::to_string writes it.
    return Join({PrivilegeOn, {"ExitWindowsEx(" + flags + ", 2147745792)"}, PrivilegeOff});
}

Calls SuspendRequest(const std::string& arguments) {
    // The library is loaded and its entry found before the privilege goes on, and it is freed only
    // after the privilege is off again.
    return Join({{LoadPowerLibraryCall, Lookup("SetSuspendState")},
                 PrivilegeOn,
                 {"SetSuspendState(" + arguments + ")"},
                 PrivilegeOff,
                 {FreePowerLibraryCall}});
}

// The reading of the sleep states that standby makes first, with its own load and release of the
// library.
const Calls ReadStates = {LoadPowerLibraryCall, Lookup("GetPwrCapabilities"),
                          "GetPwrCapabilities()", FreePowerLibraryCall};

// Turns non-ASCII characters into '?'. Both sides of a message comparison pass through it, so a
// failure prints as readable narrow text.
std::string Text(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t c : text) {
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return narrow;
}

// Checked after each path, including those where a fake call threw.
void ExpectNothingHeld(const RecordingPowerApi& api) {
    EXPECT_EQ(api.modulesHeld, 0) << "power library not released";
    EXPECT_EQ(api.tokensHeld, 0) << "token not closed";
}

// Flags are the standard ExitWindowsEx values: 12 is EWX_POWEROFF | EWX_FORCE, 6 is EWX_REBOOT |
// EWX_FORCE and 4 is EWX_LOGOFF | EWX_FORCE. Graceful replaces EWX_FORCE (4) with EWX_FORCEIFHUNG
// (16), giving 24, 18 and 16. Code 2 suspends with hibernate 0x0 after reading the states; code 3
// uses 0xffffffff and reads nothing.
TEST(RunActionCode, EachCodeMakesItsRequest) {
    const struct {
        std::uint8_t code;
        bool graceful;
        Calls expected;
    } cases[] = {
        {0, false, ExitRequest("12")},
        {1, false, ExitRequest("6")},
        {9, false, ExitRequest("4")},
        {2, false, Join({ReadStates, SuspendRequest("0x0, 0x0, 0x0")})},
        {3, false, SuspendRequest("0xffffffff, 0x0, 0x0")},
        // Programs are asked to close: force only those that hang.
        {0, true, ExitRequest("24")},
        {1, true, ExitRequest("18")},
        {9, true, ExitRequest("16")},
        {2, true, Join({ReadStates, SuspendRequest("0x0, 0x0, 0x0")})},
        {3, true, SuspendRequest("0xffffffff, 0x0, 0x0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + (c.graceful ? ", graceful" : ""));
        RecordingPowerApi api;
        EXPECT_TRUE(RunActionCode(api, c.code, c.graceful));
        EXPECT_EQ(api.calls, c.expected);
        ExpectNothingHeld(api);

        // One fake refuses both kinds of request, so the same setup serves the ExitWindowsEx codes
        // and the suspend codes.
        RecordingPowerApi refusing;
        refusing.exitAccepted = false;
        refusing.suspendAccepted = FALSE;
        const PowerResult refused = RunActionCode(refusing, c.code, c.graceful);
        EXPECT_FALSE(refused) << "a refused request reported as done";
        EXPECT_FALSE(refused.Message().empty());
    }
}

TEST(RunActionCode, CodesWithoutActionMakeNoCall) {
    // The loop variable is an int because a uint8_t would wrap from 255 to 0 and the loop would
    // never end; 9, 10 and 11 are skipped because they are valid codes.
    for (int code = 4; code <= 255; ++code) {
        if (code == 9 || code == 10 || code == 11) {
            continue;
        }
        RecordingPowerApi api;
        const PowerResult result = RunActionCode(api, static_cast<std::uint8_t>(code));
        EXPECT_FALSE(result) << "code " << code;
        EXPECT_EQ(result.Message(), L"No action has the code " + std::to_wstring(code) +
                                        L": Valid codes are 0, 1, 2, 3, 9, 10 and 11.");
        // An unknown code is rejected before any system call, even before the library load.
        EXPECT_EQ(api.calls, Calls{}) << "code " << code;
    }
}

TEST(SuspendSystem, PassesEachBooleanInItsPlaceAsAFull32BitValue) {
    const char* const word[] = {"0x0", "0xffffffff"};
    // The eight bit patterns cover every combination; e.g. bits 5 sets hibernate and
    // disableWakeEvent and expects "0xffffffff, 0x0, 0xffffffff".
    for (int bits = 0; bits < 8; ++bits) {
        const bool hibernate = bits & 1, forceCritical = bits & 2, disableWakeEvent = bits & 4;
        RecordingPowerApi api;
        EXPECT_TRUE(SuspendSystem(api, hibernate, forceCritical, disableWakeEvent));
        EXPECT_EQ(api.calls, SuspendRequest(std::string(word[hibernate]) + ", " +
                                            word[forceCritical] + ", " + word[disableWakeEvent]));
    }
}

TEST(CapabilityQueries, CallTheirEntryAndReleaseTheLibraryEachTime) {
    const struct {
        const char* entry;
        bool (*query)(IPowerApi&) noexcept;
        // Pointer to the fake's member that holds this query's answer; it is set through
        // api.*q.answer.
        BOOLEAN RecordingPowerApi::*answer;
    } queries[] = {
        {"IsPwrHibernateAllowed", &IsHibernateAllowed, &RecordingPowerApi::hibernateAllowed},
        {"IsPwrSuspendAllowed", &IsSuspendAllowed, &RecordingPowerApi::suspendAllowed},
    };
    for (const auto& q : queries) {
        SCOPED_TRACE(q.entry);
        const Calls once = {LoadPowerLibraryCall, Lookup(q.entry), std::string(q.entry) + "()",
                            FreePowerLibraryCall};
        // Any non-zero byte counts as allowed.
        for (const BOOLEAN answer : {BOOLEAN{0}, BOOLEAN{1}, BOOLEAN{0x80}}) {
            RecordingPowerApi api;
            api.*q.answer = answer;
            // Asked twice: each query loads and frees the library by itself, so the expected list
            // is the single sequence repeated.
            EXPECT_EQ(q.query(api), answer != 0);
            EXPECT_EQ(q.query(api), answer != 0);
            EXPECT_EQ(api.calls, Join({once, once}));
            ExpectNothingHeld(api);
        }
    }
}

// Start-up asks every question of one load of the library; a failing question leaves the
// others answered and the library released.
TEST(CapabilityQueries, AllAtOnceLoadTheLibraryOnce) {
    // The order the start-up query must follow: suspend, then hibernate, then the capabilities,
    // all under one load.
    const Calls all = {LoadPowerLibraryCall,      Lookup("IsPwrSuspendAllowed"),
                       "IsPwrSuspendAllowed()",   Lookup("IsPwrHibernateAllowed"),
                       "IsPwrHibernateAllowed()", Lookup("GetPwrCapabilities"),
                       "GetPwrCapabilities()",    FreePowerLibraryCall};
    for (const BOOLEAN suspend : {BOOLEAN{0}, BOOLEAN{1}}) {
        for (const BOOLEAN hibernate : {BOOLEAN{0}, BOOLEAN{0x80}}) {
            RecordingPowerApi api;
            api.suspendAllowed = suspend;
            api.hibernateAllowed = hibernate;
            const PowerCapabilities found = QueryPowerCapabilities(api);
            EXPECT_EQ(found.Suspend, suspend != 0);
            EXPECT_EQ(found.Hibernate, hibernate != 0);
            EXPECT_EQ(api.calls, all);
            ExpectNothingHeld(api);
        }
    }
    {
        SCOPED_TRACE("no library");
        RecordingPowerApi api;
        // Without the library nothing is looked up or freed; the failed load is the only call
        // recorded.
        api.libraryPresent = false;
        const PowerCapabilities found = QueryPowerCapabilities(api);
        EXPECT_FALSE(found.Suspend);
        EXPECT_FALSE(found.Hibernate);
        EXPECT_EQ(api.calls, Calls{LoadPowerLibraryCall});
    }
    // A throwing entry is recorded before it throws, so the full list still stands. Its answer
    // falls back to false, while the other query keeps the fake's default TRUE.
    for (const std::string failing : {"IsPwrSuspendAllowed", "IsPwrHibernateAllowed"}) {
        SCOPED_TRACE(failing + " throws");
        RecordingPowerApi api;
        api.throwIn = failing;
        const PowerCapabilities found = QueryPowerCapabilities(api);
        EXPECT_EQ(found.Suspend, failing != "IsPwrSuspendAllowed");
        EXPECT_EQ(found.Hibernate, failing != "IsPwrHibernateAllowed");
        EXPECT_EQ(api.calls, all);
        ExpectNothingHeld(api);
    }
}

// What the actions can do, from what the library allows and the sleep states it reports.
TEST(CapabilityQueries, FollowTheSleepStatesAndTheHibernationFile) {
    // Columns: what the fake reports (suspend allowed, S1, S3, Modern Standby, whether the
    // capabilities were read, hibernate allowed, hibernation file type), then what
    // QueryPowerCapabilities must find.
    const struct {
        const char* pc;
        BOOLEAN suspendAllowed, s1, s3, aoac, read;
        BOOLEAN hibernateAllowed;
        BYTE hiberFileType;
        bool standby, displayOff, hibernate, reduced;
    } rows[] = {
        {"S3 laptop", 1, 0, 1, 0, 1, 1, 2, true, false, true, false},
        {"S1 only", 1, 1, 0, 0, 1, 1, 2, true, false, true, false},
        {"Modern Standby, no S3", 0, 0, 0, 1, 1, 1, 2, true, true, true, false},
        {"Modern Standby with S3 kept", 1, 0, 1, 1, 1, 1, 2, true, false, true, false},
        {"no sleep state, no Modern Standby", 0, 0, 0, 0, 1, 1, 2, false, false, true, false},
        {"suspend allowed yet no sleep state", 1, 0, 0, 0, 1, 1, 2, false, false, true, false},
        {"sleep state but suspend not allowed", 0, 0, 1, 0, 1, 1, 2, false, false, true, false},
        {"reduced hibernation file", 1, 0, 1, 0, 1, 1, 1, true, false, false, true},
        {"hibernation off", 1, 0, 1, 0, 1, 0, 0, true, false, false, false},
        {"hibernation file type not reported", 1, 0, 1, 0, 1, 1, 0, true, false, true, false},
        {"capabilities unreadable", 1, 0, 0, 1, 0, 1, 1, true, false, true, false},
        {"capabilities unreadable, nothing allowed", 0, 0, 0, 1, 0, 0, 1, false, false, false,
         false},
    };
    // E.g. Modern Standby without S3 gives standby even though suspend is not allowed, and marks
    // it as turning the display off. A file type of 1 blocks hibernate and sets ReducedHiberFile,
    // while type 0 leaves hibernate to IsPwrHibernateAllowed alone. Unreadable capabilities leave
    // standby to suspendAllowed and ignore both the Modern Standby flag and the file type.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pc);
        RecordingPowerApi api;
        api.suspendAllowed = row.suspendAllowed;
        api.s1 = row.s1;
        api.s3 = row.s3;
        api.aoac = row.aoac;
        api.capabilitiesRead = row.read;
        api.hibernateAllowed = row.hibernateAllowed;
        api.hiberFileType = row.hiberFileType;
        const PowerCapabilities found = QueryPowerCapabilities(api);
        EXPECT_EQ(found.Suspend, row.standby);
        EXPECT_EQ(found.StandbyTurnsDisplayOff, row.displayOff);
        EXPECT_EQ(found.Hibernate, row.hibernate);
        EXPECT_EQ(found.ReducedHiberFile, row.reduced);
    }
}

// Lock and display off are one call each on every kind of PC: no power library, no privilege.
// A refusal says what was refused and Windows' reason.
TEST(RunActionCode, LockAndDisplayOffAreOneCallEach) {
    const struct {
        std::uint8_t code;
        const char* call;
        std::wstring refused;
    } rows[] = {
        {10, "LockWorkStation()", L"Windows refused to lock the computer: "},
        {11, "TurnOffDisplay()", L"Windows refused to turn off the display: "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        // Both kinds of PC must give the same single call, so the sleep states play no part in
        // these two actions.
        for (const BOOLEAN aoac : {FALSE, TRUE}) {
            RecordingPowerApi api;
            api.aoac = aoac;
            api.s3 = !aoac;
            EXPECT_TRUE(RunActionCode(api, row.code, true));
            EXPECT_EQ(api.calls, Calls{row.call});
        }
        RecordingPowerApi refusing;
        // Both are refused, so whichever call this row makes is the one that fails.
        refusing.lockAccepted = FALSE;
        refusing.displayOffAccepted = FALSE;
        // The key is the call's name without its parentheses, e.g. LockWorkStation, which is how
        // Record matches names.
        refusing.errorAfter[std::string(row.call).substr(0, std::string(row.call).find('('))] =
            ERROR_ACCESS_DENIED;
        // Graceful is left at its default here; the refusal message must be the same either way.
        const PowerResult refused = RunActionCode(refusing, row.code);
        EXPECT_FALSE(refused);
        EXPECT_EQ(refused.Message(), row.refused + SystemErrorText(ERROR_ACCESS_DENIED));
        EXPECT_EQ(refusing.calls, Calls{row.call});
    }
}

// Standby as Windows' own sleep button does it on each kind of PC.
TEST(RunActionCode, StandbyFollowsTheSleepStates) {
    const Calls displayOff = Join({ReadStates, {"TurnOffDisplay()"}});
    const Calls suspend = Join({ReadStates, SuspendRequest("0x0, 0x0, 0x0")});
    const struct {
        const char* pc;
        BOOLEAN s1, s3, aoac, read;
        Calls expected;
        bool done;
    } rows[] = {
        {"Modern Standby, no S3: display off, never the suspend request", 0, 0, 1, 1, displayOff,
         true},
        {"S3 PC", 0, 1, 0, 1, suspend, true},
        {"S1 only", 1, 0, 0, 1, suspend, true},
        {"Modern Standby with S3 kept", 0, 1, 1, 1, suspend, true},
        {"no standby at all: refused without a request", 0, 0, 0, 1, ReadStates, false},
        {"capabilities unreadable: the suspend request", 0, 0, 1, 0, suspend, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pc);
        RecordingPowerApi api;
        api.s1 = row.s1;
        api.s3 = row.s3;
        api.aoac = row.aoac;
        api.capabilitiesRead = row.read;
        // Code 2 with graceful at its default; done is false only where the PC has no standby at
        // all.
        EXPECT_EQ(bool(RunActionCode(api, 2)), row.done);
        EXPECT_EQ(api.calls, row.expected);
        ExpectNothingHeld(api);
    }
}

// Each refusal says what Windows refused and, in the system's words, why.
TEST(RunActionCode, RefusalsSayWhatWasRefusedAndWhy) {
    // ERROR_NOT_ALL_ASSIGNED (1300) is what AdjustTokenPrivileges leaves when it returns success
    // without the privilege being held; the rows below write it as 1300.
    const std::wstring notHeld = SystemErrorText(ERROR_NOT_ALL_ASSIGNED);
    ASSERT_FALSE(notHeld.empty()) << "the system has no text for ERROR_NOT_ALL_ASSIGNED";
    // breakIt sets up the failure, error and message are what the result must carry, and
    // neverCalled names a request prefix that must not appear in the calls.
    const struct {
        const char* name;
        std::uint8_t code;
        void (*breakIt)(RecordingPowerApi&);
        DWORD error;
        std::wstring message;
        const char* neverCalled;
    } rows[] = {
        {"shutdown right removed by policy", 0,
         [](RecordingPowerApi& api) { api.errorAfter["AdjustTokenPrivileges"] = 1300; }, 1300,
         L"Windows refused the right to turn off the computer: " + notHeld, "ExitWindowsEx"},
        {"restart refused", 1,
         [](RecordingPowerApi& api) {
             // The first row instead keeps every call succeeding but leaves 1300 after the
             // adjustment, which must count as a refusal and stop before ExitWindowsEx.
             api.exitAccepted = false;
             api.errorAfter["ExitWindowsEx"] = ERROR_ACCESS_DENIED;
         },
         ERROR_ACCESS_DENIED,
         L"Windows refused to restart the computer: " + SystemErrorText(ERROR_ACCESS_DENIED),
         nullptr},
        {"log off refused", 9,
         [](RecordingPowerApi& api) {
             api.exitAccepted = false;
             api.errorAfter["ExitWindowsEx"] = ERROR_NOT_READY;
         },
         ERROR_NOT_READY, L"Windows refused to log you off: " + SystemErrorText(ERROR_NOT_READY),
         nullptr},
        {"standby without the right", 2,
         [](RecordingPowerApi& api) { api.errorAfter["AdjustTokenPrivileges"] = 1300; }, 1300,
         L"Windows refused the right to put the computer on standby: " + notHeld,
         "SetSuspendState"},
        {"standby refused", 2,
         [](RecordingPowerApi& api) {
             api.suspendAccepted = FALSE;
             api.errorAfter["SetSuspendState"] = ERROR_NOT_READY;
         },
         ERROR_NOT_READY,
         L"Windows refused to put the computer on standby: " + SystemErrorText(ERROR_NOT_READY),
         nullptr},
        {"Modern Standby's display off refused", 2,
         [](RecordingPowerApi& api) {
             // Modern Standby without S3: standby turns the display off, so that refusal reads as
             // a standby refusal and SetSuspendState never runs.
             api.s3 = FALSE;
             api.aoac = TRUE;
             api.displayOffAccepted = FALSE;
             api.errorAfter["TurnOffDisplay"] = ERROR_ACCESS_DENIED;
         },
         ERROR_ACCESS_DENIED,
         L"Windows refused to put the computer on standby: " + SystemErrorText(ERROR_ACCESS_DENIED),
         "SetSuspendState"},
        {"no standby state", 2, [](RecordingPowerApi& api) { api.s3 = FALSE; }, ERROR_NOT_SUPPORTED,
         L"Windows cannot put the computer on standby: This computer has no standby (sleep) "
         L"state.",
         "SetSuspendState"},
        {"hibernate refused, full hibernation file", 3,
         [](RecordingPowerApi& api) {
             api.suspendAccepted = FALSE;
             api.errorAfter["SetSuspendState"] = ERROR_NOT_READY;
         },
         ERROR_NOT_READY,
         L"Windows refused to hibernate the computer: " + SystemErrorText(ERROR_NOT_READY),
         nullptr},
        {"hibernate refused, reduced hibernation file", 3,
         [](RecordingPowerApi& api) {
             api.suspendAccepted = FALSE;
             // File type 1 replaces the system's reason with advice about the reduced hibernation
             // file.
             api.hiberFileType = 1;
             api.errorAfter["SetSuspendState"] = ERROR_NOT_READY;
         },
         ERROR_NOT_READY,
         L"Windows refused to hibernate the computer: The hibernation file is the reduced one "
         L"that serves Fast Startup only; \"powercfg /h /type full\" in an administrator's "
         L"prompt makes the full one.",
         nullptr},
        {"hibernate refused without a reason", 3,
         [](RecordingPowerApi& api) {
             api.suspendAccepted = FALSE;
             // An error of 0 left by the request gives the fixed "no reason" text in place of a
             // system text.
             api.errorAfter["SetSuspendState"] = 0;
         },
         0, L"Windows refused to hibernate the computer: Windows gave no reason.", nullptr},
        {"no power library", 3,
         [](RecordingPowerApi& api) {
             api.libraryPresent = false;
             // The error comes from the failed load; with no library, no entry is looked up and
             // nothing is freed.
             api.errorAfter["LoadLibraryExW"] = ERROR_MOD_NOT_FOUND;
         },
         ERROR_MOD_NOT_FOUND,
         L"Windows could not hibernate the computer: " + SystemErrorText(ERROR_MOD_NOT_FOUND),
         "SetSuspendState"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingPowerApi api;
        row.breakIt(api);
        const PowerResult result = RunActionCode(api, row.code);
        EXPECT_FALSE(result);
        // Error carries the code behind the message; for the "no standby state" row it is
        // ERROR_NOT_SUPPORTED, which no fake call leaves.
        EXPECT_EQ(result.Error, row.error);
        EXPECT_EQ(Text(result.Message()), Text(row.message));
        if (row.neverCalled != nullptr) {
            EXPECT_EQ(std::count_if(api.calls.begin(), api.calls.end(),
                                    [&](const std::string& call) {
                                        // Counts recorded calls that begin with the forbidden
                                        // name.
                                        return call.rfind(row.neverCalled, 0) == 0;
                                    }),
                      0);
        }
        ExpectNothingHeld(api);
    }
}

// The three functions that use the power library, each failing at every step it has.
TEST(PowerLibraryUsers, FailSafelyAtEveryStep) {
    const struct {
        const char* name;
        const char* entry;
        // Captureless lambdas convert to this plain function pointer; the SuspendSystem lambda
        // fixes its three arguments.
        bool (*run)(IPowerApi&);
    } users[] = {
        {"IsHibernateAllowed", "IsPwrHibernateAllowed",
         [](IPowerApi& api) { return IsHibernateAllowed(api); }},
        {"IsSuspendAllowed", "IsPwrSuspendAllowed",
         [](IPowerApi& api) { return IsSuspendAllowed(api); }},
        {"SuspendSystem", "SetSuspendState",
         [](IPowerApi& api) { return SuspendSystem(api, true, false, false); }},
    };
    for (const auto& user : users) {
        SCOPED_TRACE(user.name);
        const std::string entry = user.entry;
        {
            SCOPED_TRACE("no library");
            RecordingPowerApi api;
            api.libraryPresent = false;
            EXPECT_FALSE(user.run(api));
            EXPECT_EQ(api.calls, Calls{LoadPowerLibraryCall});
        }
        {
            SCOPED_TRACE("entry missing");
            RecordingPowerApi api;
            api.missingEntries = {entry};
            EXPECT_FALSE(user.run(api));
            // A missing entry still releases the library it loaded, and nothing past the lookup is
            // called.
            EXPECT_EQ(api.calls,
                      (Calls{LoadPowerLibraryCall, Lookup(entry), FreePowerLibraryCall}));
        }
        // Throwing at the lookup or inside the entry itself must still end with the library freed
        // and nothing held.
        for (const std::string& step : {std::string("GetProcAddress"), entry}) {
            SCOPED_TRACE(step + " throws");
            RecordingPowerApi api;
            api.throwIn = step;
            EXPECT_FALSE(user.run(api));
            EXPECT_EQ(api.calls.back(), FreePowerLibraryCall);
            ExpectNothingHeld(api);
        }
    }
}

TEST(SetPrivilege, ClosesTheTokenOnEveryPath) {
    // The list holds GetCurrentProcess, OpenProcessToken, LookupPrivilegeValueW,
    // AdjustTokenPrivileges and CloseHandle, in that order. With no token only the first two
    // happen. A failed or throwing lookup skips the adjustment but still closes the token. A
    // refused or unheld privilege makes all five calls and still returns false.
    const Calls on = PrivilegeOn;
    const struct {
        const char* name;
        void (*breakIt)(RecordingPowerApi&);
        Calls expected;
    } cases[] = {
        {"token not opened", [](RecordingPowerApi& api) { api.tokenOpens = false; },
         Calls(on.begin(), on.begin() + 2)},
        {"lookup failed", [](RecordingPowerApi& api) { api.lookupSucceeds = false; },
         Calls{on[0], on[1], on[2], on[4]}},
        {"lookup throws", [](RecordingPowerApi& api) { api.throwIn = "LookupPrivilegeValueW"; },
         Calls{on[0], on[1], on[2], on[4]}},
        {"adjustment refused", [](RecordingPowerApi& api) { api.enablingAccepted = false; }, on},
        {"privilege not held",
         [](RecordingPowerApi& api) { api.errorAfter["AdjustTokenPrivileges"] = 1300; }, on},
        {"adjustment throws", [](RecordingPowerApi& api) { api.throwIn = "AdjustTokenPrivileges"; },
         on},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPowerApi api;
        c.breakIt(api);
        EXPECT_FALSE(SetPrivilege(api, L"SeShutdownPrivilege", true));
        EXPECT_EQ(api.calls, c.expected);
        ExpectNothingHeld(api);
    }
}

TEST(ExitWindowsPrivileged, MakesNoRequestWhenThePrivilegeCannotBeSwitchedOn) {
    const struct {
        const char* name;
        void (*breakIt)(RecordingPowerApi&);
    } cases[] = {
        {"token not opened", [](RecordingPowerApi& api) { api.tokenOpens = false; }},
        {"lookup failed", [](RecordingPowerApi& api) { api.lookupSucceeds = false; }},
        {"adjustment refused", [](RecordingPowerApi& api) { api.enablingAccepted = false; }},
        {"privilege not held",
         [](RecordingPowerApi& api) { api.errorAfter["AdjustTokenPrivileges"] = 1300; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPowerApi api;
        c.breakIt(api);
        // 12 is power off with force; each failure here must stop before the request.
        EXPECT_FALSE(ExitWindowsPrivileged(api, 12));
        // One attempt to switch on, then nothing: no request and no switching off.
        EXPECT_EQ(std::count(api.calls.begin(), api.calls.end(), "GetCurrentProcess()"), 1);
        EXPECT_EQ(std::count_if(
                      api.calls.begin(), api.calls.end(),
                      [](const std::string& call) { return call.rfind("ExitWindowsEx", 0) == 0; }),
                  0);
        ExpectNothingHeld(api);
    }
}

TEST(ExitWindowsPrivileged, SwitchesThePrivilegeOffAfterAFailedRequest) {
    {
        SCOPED_TRACE("request refused");
        RecordingPowerApi api;
        api.exitAccepted = false;
        EXPECT_FALSE(ExitWindowsPrivileged(api, 6));
        EXPECT_EQ(api.calls, ExitRequest("6"));
        ExpectNothingHeld(api);
    }
    {
        SCOPED_TRACE("request throws");
        RecordingPowerApi api;
        // A throwing ExitWindowsEx is recorded, then the privilege is still switched off and false
        // is returned.
        api.throwIn = "ExitWindowsEx";
        EXPECT_FALSE(ExitWindowsPrivileged(api, 6));
        EXPECT_EQ(api.calls, ExitRequest("6"));
        ExpectNothingHeld(api);
    }
    {
        SCOPED_TRACE("switching off refused: the request's result stands");
        RecordingPowerApi api;
        api.disablingAccepted = false;
        // The request's success is returned even though switching the privilege off was refused.
        EXPECT_TRUE(ExitWindowsPrivileged(api, 6));
        EXPECT_EQ(api.calls, ExitRequest("6"));
    }
}

// The real queries act on nothing; they must give what the power library itself reports and
// leave it unloaded.
TEST(WinPowerApi, CapabilityQueriesReportWhatThePowerLibrarySays) {
    // Run on the real system; the library must not be loaded beforehand, so the check after the
    // queries can tell whether they released it.
    ASSERT_EQ(GetModuleHandleW(L"POWRPROF.dll"), nullptr) << "loaded before the test";
    const bool hibernate = IsHibernateAllowed();
    const bool suspend = IsSuspendAllowed();
    EXPECT_EQ(GetModuleHandleW(L"POWRPROF.dll"), nullptr) << "left loaded";

    const HMODULE library = LoadLibraryExW(L"POWRPROF.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    ASSERT_NE(library, nullptr);
    // The entries are called directly to give the reference answers the two queries must match.
    const auto isHibernateAllowed = reinterpret_cast<BOOLEAN(WINAPI*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "IsPwrHibernateAllowed")));
    const auto isSuspendAllowed = reinterpret_cast<BOOLEAN(WINAPI*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "IsPwrSuspendAllowed")));
    ASSERT_NE(isHibernateAllowed, nullptr);
    ASSERT_NE(isSuspendAllowed, nullptr);
    EXPECT_EQ(hibernate, isHibernateAllowed() != 0);
    EXPECT_EQ(suspend, isSuspendAllowed() != 0);
    FreeLibrary(library);
}

// What can be done follows from the real readings, and they too leave the library unloaded.
TEST(WinPowerApi, CapabilitiesFollowTheRealReadings) {
    const bool hibernateAllowed = IsHibernateAllowed();
    const bool suspendAllowed = IsSuspendAllowed();
    // ReadPowerStates gives the real readings that QueryPowerCapabilities combines.
    const PowerStates states = ReadPowerStates(DefaultPowerApi());
    const PowerCapabilities found = QueryPowerCapabilities();
    EXPECT_EQ(GetModuleHandleW(L"POWRPROF.dll"), nullptr) << "left loaded";
    // Prints the readings, so a run's log shows which kind of PC the expectations were checked on.
    std::printf("sleep states read %d, S1-S3 %d, Modern Standby %d, hibernation file type %d\n",
                states.Read, states.SleepStates, states.ModernStandby, states.HiberFileType);
    EXPECT_EQ(found.StandbyTurnsDisplayOff, states.StandbyTurnsDisplayOff());
    // Standby comes from suspend being allowed with a standby state, or from Modern Standby
    // turning the display off.
    EXPECT_EQ(found.Suspend,
              (suspendAllowed && !states.NoStandby()) || states.StandbyTurnsDisplayOff());
    // Hibernate needs the library's permission and a hibernation file that is not the reduced one.
    EXPECT_EQ(found.Hibernate, hibernateAllowed && !states.ReducedHiberFile());
}

} // namespace

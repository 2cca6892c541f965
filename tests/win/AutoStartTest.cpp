// The autostart entries in Wine's real registry.
#include "AutoStart.h"
#include "CommandLine.h"
#include "RegistryStore.h"
#include "UserError.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <optional>
#include <vector>

namespace {

// Reads the autostart value under a key in HKEY_CURRENT_USER as a string. Any failure gives
// nullopt: a missing key or value, another value type, or text longer than the buffer.
// RegGetValueW takes the size in bytes, not characters.
std::optional<std::wstring> Value(const wchar_t* key) {
    wchar_t buffer[1024];
    DWORD size = sizeof(buffer);
    if (RegGetValueW(HKEY_CURRENT_USER, key, AutoStartValueName, RRF_RT_REG_SZ, nullptr, buffer,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(buffer);
}

// Opens the key read-only and closes it at once. This lets a test tell a key that is absent from a
// key that exists with no value, which Value alone cannot do.
bool KeyExists(const wchar_t* key) {
    HKEY h;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// The real registry, refusing value writes under one key.
class RefusingStore : public RegistryStore {
public:
    explicit RefusingStore(std::wstring refused) : refused_(std::move(refused)) {}
    // Records the path even when opening fails, so WriteString knows which key the writes are
    // going to.
    bool OpenKey(const std::wstring& path) override {
        open_ = path;
        return RegistryStore::OpenKey(path);
    }
    // Throws before anything is written when the open key is the refused one; every other write
    // goes to the real registry.
    void WriteString(const std::wstring& name, const std::wstring& value) override {
        if (open_ == refused_)
            throw UserError(L"access denied");
        RegistryStore::WriteString(name, value);
    }

private:
    std::wstring refused_;
    std::wstring open_;
};

// The blanks in this path let the tests check that the command keeps the program as one quoted
// argument.
const std::wstring Program = L"C:\\Program Files\\Zel vora\\zelvora.exe";

} // namespace

// Each call starts from the registry state the previous call left, so the order matters. The
// RunOnce key is deleted first, so the first Clear has to create it.
TEST(AutoStartRegistry, ModesAndSwitches) {
    RegDeleteTreeW(HKEY_CURRENT_USER, RunOnceKey);
    RegistryStore store;
    bool pending = true;
    UpdateAutoStartEntries(store, Program, AutoStartMode::Clear, pending);
    EXPECT_FALSE(pending);
    EXPECT_TRUE(KeyExists(RunOnceKey)) << "clear creates missing keys";
    EXPECT_FALSE(Value(RunKey) || Value(RunOnceKey));

    // Once sets pending and writes the quoted path with /AUTO under RunOnceKey only.
    UpdateAutoStartEntries(store, Program, AutoStartMode::Once, pending);
    EXPECT_TRUE(pending);
    EXPECT_EQ(Value(RunOnceKey), L"\"" + Program + L"\" /AUTO");
    EXPECT_FALSE(Value(RunKey));

    UpdateAutoStartEntries(store, Program, AutoStartMode::Every, pending);
    EXPECT_EQ(Value(RunKey), L"\"" + Program + L"\" /AUTO");
    EXPECT_FALSE(Value(RunOnceKey));

    // Going back from Every to Once removes the Run entry, and a repeated Once still leaves
    // exactly one entry.
    UpdateAutoStartEntries(store, Program, AutoStartMode::Once, pending);
    UpdateAutoStartEntries(store, Program, AutoStartMode::Once, pending);
    EXPECT_FALSE(Value(RunKey));
    EXPECT_TRUE(Value(RunOnceKey));

    UpdateAutoStartEntries(store, Program, AutoStartMode::Clear, pending);
    EXPECT_FALSE(pending);
    EXPECT_FALSE(Value(RunKey) || Value(RunOnceKey));
}

TEST(AutoStartRegistry, RefusedWriteChangesNothing) {
    RegistryStore real;
    bool pending = false;
    // Seeds a RunOnce entry with the real store, then resets pending so that any later change to
    // it shows.
    UpdateAutoStartEntries(real, Program, AutoStartMode::Once, pending);
    pending = false;
    RefusingStore refusing(RunKey);
    try {
        UpdateAutoStartEntries(refusing, Program, AutoStartMode::Every, pending);
        FAIL() << "the refused write was not reported";
    } catch (const UserError& e) {
        // The caught message differs from the store's "access denied", so the error reaches the
        // caller reworded.
        EXPECT_EQ(e.Message(), L"Error in writting schedule in Registry");
    }
    EXPECT_FALSE(pending);
    EXPECT_TRUE(Value(RunOnceKey)) << "the entry from before stays";
    EXPECT_FALSE(Value(RunKey));
}

TEST(AutoStartRegistry, PathWithBlanksStaysOneArgument) {
    RegistryStore store;
    bool pending = false;
    UpdateAutoStartEntries(store, Program, AutoStartMode::Every, pending);
    const auto command = Value(RunKey);
    ASSERT_TRUE(command);
    EXPECT_TRUE(IsAutoStart(*command));
    // What the system's own splitting makes of it, as Windows does when it runs the entry.
    int argc = 0;
    // Splits the command the way the system does when it runs the entry; the result must be freed
    // with LocalFree.
    LPWSTR* argv = CommandLineToArgvW(command->c_str(), &argc);
    ASSERT_EQ(argc, 2);
    EXPECT_EQ(std::wstring(argv[0]), Program);
    EXPECT_EQ(std::wstring(argv[1]), L"/AUTO");
    LocalFree(argv);
}

// What Startup apps writes, read back from the real registry; the reading writes nothing.
TEST(AutoStartRegistry, StartupAppsStateIsReadAsWritten) {
    // Deletes the key first, so the missing-key case below really is missing.
    RegDeleteTreeW(HKEY_CURRENT_USER, StartupApprovedRunKey);
    RegistryStore store;
    EXPECT_FALSE(store.ReadBytes(StartupApprovedRunKey, AutoStartValueName)) << "missing key";
    EXPECT_FALSE(AutoStartTurnedOff(store));
    EXPECT_FALSE(KeyExists(StartupApprovedRunKey)) << "reading creates no key";

    // RegSetKeyValueW creates the key if needed. A failed ASSERT here returns only from the
    // lambda, not from the test.
    const auto set = [](DWORD type, std::vector<BYTE> data) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, StartupApprovedRunKey, AutoStartValueName,
                                  type, data.data(), static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
    };
    set(REG_BINARY, {0x03, 0, 0, 0, 0xB0, 0x1C, 0x5E, 0x36, 0x11, 0x2F, 0xDB, 0x01});
    const auto off = store.ReadBytes(StartupApprovedRunKey, AutoStartValueName);
    ASSERT_TRUE(off);
    EXPECT_TRUE(off->Binary);
    EXPECT_EQ(off->Data.size(), 12u);
    EXPECT_TRUE(AutoStartTurnedOff(store));
    EXPECT_TRUE(AutoStartBlocked(store, AutoStartMode::Every));

    set(REG_BINARY, {0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(AutoStartTurnedOff(store));
    set(REG_DWORD, {0x03, 0, 0, 0});
    EXPECT_FALSE(AutoStartTurnedOff(store)) << "not a binary value: unknown, so no warning";
    set(REG_BINARY, {});
    EXPECT_FALSE(AutoStartTurnedOff(store));

    // Still off after our own Apply: the program never turns it back on.
    set(REG_BINARY, {0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    bool pending = false;
    // Applying Every must leave the Startup apps value as it was, first byte included.
    UpdateAutoStartEntries(store, Program, AutoStartMode::Every, pending);
    const auto after = store.ReadBytes(StartupApprovedRunKey, AutoStartValueName);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Data.front(), 0x07);
    // Clears the entries and removes the key, so later tests start without them.
    UpdateAutoStartEntries(store, Program, AutoStartMode::Clear, pending);
    RegDeleteTreeW(HKEY_CURRENT_USER, StartupApprovedRunKey);
}

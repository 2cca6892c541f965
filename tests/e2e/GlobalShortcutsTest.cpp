// The global shortcuts as another program on the desktop sees them: a combination that
// Zelvora holds cannot be taken, one it gave back can, and one taken first makes its
// registration fail with the error box, while the stored schedule is still applied.
#include "E2eDriver.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr UINT AllModifiers = MOD_SHIFT | MOD_CONTROL | MOD_ALT;
constexpr wchar_t RunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The week-day flags, Monday first, of the two days after today: nothing is due today.
std::string TwoLaterDays() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    const int today = (now.wDayOfWeek + 6) % 7;
    std::string days(7, '0');
    days[static_cast<std::size_t>((today + 1) % 7)] = '1';
    days[static_cast<std::size_t>((today + 2) % 7)] = '1';
    return days;
}

// Whether this process can take the combination, i.e. nobody holds it.
bool Free(UINT key) {
    if (!RegisterHotKey(nullptr, 0xBEEF, AllModifiers, key))
        return false;
    UnregisterHotKey(nullptr, 0xBEEF);
    return true;
}

struct HotKeySearch {
    WORD value;
    HWND found;
};

// The shortcut field showing a key with its modifiers (HOTKEYF_SHIFT | CONTROL | ALT).
HWND FindShortcutField(HWND options, BYTE key) {
    HotKeySearch s{static_cast<WORD>(key | 0x0700), nullptr};
    EnumChildWindows(
        options,
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto& search = *reinterpret_cast<HotKeySearch*>(param);
            wchar_t cls[64] = {};
            GetClassNameW(hwnd, cls, 64);
            if (_wcsicmp(cls, HOTKEY_CLASSW) == 0 &&
                static_cast<WORD>(SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0)) == search.value) {
                search.found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// The program's error box, once it shows.
HWND FindErrorBox(DWORD pid) {
    HWND box = nullptr;
    WaitUntil([&] {
        box = FindWindowW(L"#32770", L"Zelvora");
        DWORD owner = 0;
        if (box)
            GetWindowThreadProcessId(box, &owner);
        return box && owner == pid;
    });
    return box;
}

} // namespace

TEST(GlobalShortcuts, HeldWhileSetAndGivenBackWhenChanged) {
    // All five ticked: U, R, S, H, L with Shift+Ctrl+Alt; a weekly schedule waits for the
    // logon, which registers the program for every logon again.
    WriteSettings("[UI]\r\nScheduleType=1\r\nWeekDays=" + TwoLaterDays() +
                  "\r\n[SETTINGS]\r\nRestart=1\r\n"
                  "[SHORTCUT KEYS]\r\nStatus=11111\r\nShutdown=57429\r\nRestart=57426\r\n"
                  "Standby=57427\r\nHibernate=57416\r\nLogOff=57420\r\n");
    ASSERT_FALSE(RegistryString(RunKey, L"Zelvora"));
    for (const UINT key : {'U', 'R', 'S', 'H', 'L', 'K'})
        ASSERT_TRUE(Free(key)) << static_cast<char>(key);

    // Another program holds Restart's combination before Zelvora starts.
    ASSERT_TRUE(RegisterHotKey(nullptr, 1, AllModifiers, 'R'));
    ZelvoraProcess zelvora(L"/AUTO");
    HWND box = FindErrorBox(zelvora.Pid());
    ASSERT_NE(box, nullptr) << "no error box";
    EXPECT_NE(FindChild(box, L"Failed to register the hotkey."), nullptr);
    for (const UINT key : {'U', 'S', 'H', 'L'})
        EXPECT_FALSE(Free(key)) << "the refusal costs id 1 only: " << static_cast<char>(key);
    EXPECT_TRUE(RegistryString(RunKey, L"Zelvora"))
        << "the stored schedule was applied all the same";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    UnregisterHotKey(nullptr, 1);

    HWND options = FindOptionsWindow();
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return FindWindowW(L"#32770", L"Zelvora") == nullptr; }));

    // The user types K into the Shutdown field (taken with Shift+Ctrl+Alt) and applies.
    HWND shutdownField = FindShortcutField(options, 'U');
    ASSERT_NE(shutdownField, nullptr);
    SendMessageW(shutdownField, WM_KEYDOWN, 'K', 0);
    SendMessageW(shutdownField, WM_KEYUP, 'K', 0xC0000001);
    EXPECT_EQ(static_cast<WORD>(SendMessageW(shutdownField, HKM_GETHOTKEY, 0, 0)), 0x074B);
    HWND apply = FindChild(options, L"&Apply", L"Button");
    ASSERT_NE(apply, nullptr);
    SendMessageW(apply, BM_CLICK, 0, 0);

    EXPECT_TRUE(WaitUntil([] { return Free('U'); }, 5s)) << "U given back";
    for (const UINT key : {'K', 'R', 'S', 'H', 'L'})
        EXPECT_FALSE(Free(key)) << "held: " << static_cast<char>(key);
    EXPECT_EQ(FindWindowW(L"#32770", L"Zelvora"), nullptr) << "Apply reported an error";
    EXPECT_NE(ReadSettings().find("\nShutdown=57419\n"), std::string::npos) << ReadSettings();

    // Ending the program gives every combination back.
    zelvora.Kill();
    for (const UINT key : {'K', 'R', 'S', 'H', 'L'})
        EXPECT_TRUE(WaitUntil([key] { return Free(key); }, 5s)) << static_cast<char>(key);
    fs::remove(SettingsFile());
    DeleteRegistryValue(RunKey, L"Zelvora");
}

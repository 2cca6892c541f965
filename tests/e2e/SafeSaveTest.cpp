// The settings file survives the program being killed at any moment of a save, as a forced
// power-off right after Apply would cut it off.
#include "E2eDriver.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

// ASCII text as the little-endian UTF-16 bytes of the file.
std::string Utf16(const std::string& ascii) {
    std::string bytes;
    for (const char c : ascii)
        bytes += {c, '\0'};
    return bytes;
}

// The start of a relative schedule: "Now", or "After EVERY restart", which also sets the
// stored restart flag. Applies that alternate them change the file each time.
HWND StartList(HWND window) {
    for (HWND combo : ChildrenOfClass(window, L"ComboBox")) {
        if (GetParent(combo) == window &&
            (GetWindowLongW(combo, GWL_STYLE) & 3) == CBS_DROPDOWNLIST)
            return combo;
    }
    return nullptr;
}

// Apply as its button sends it, with the start chosen first: once, waiting for it to end, or
// queued so that saves follow one another without a pause.
void Apply(HWND window, int start) {
    HWND apply = FindChild(window, L"&Apply", L"Button");
    SendMessageW(StartList(window), CB_SETCURSEL, static_cast<WPARAM>(start), 0);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(apply), BN_CLICKED),
                 reinterpret_cast<LPARAM>(apply));
}

void QueueApplies(HWND window, int count) {
    // Looked up once: each look-up crosses into the other process for every child window.
    HWND apply = FindChild(window, L"&Apply", L"Button");
    HWND start = StartList(window);
    for (int i = 0; i < count; ++i) {
        PostMessageW(start, CB_SETCURSEL, i % 2 == 0 ? 2 : 0, 0);
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(apply), BN_CLICKED),
                     reinterpret_cast<LPARAM>(apply));
    }
}

} // namespace

TEST(SafeSave, KilledAtAnyMomentOfSavesTheFileIsWhole) {
    std::error_code ignored;
    std::filesystem::remove_all(SettingsFile().parent_path(), ignored);
    {
        ZelvoraProcess z;
        HWND window = FindOptionsWindow();
        ASSERT_NE(window, nullptr);
        Apply(window, 0);
    }
    ASSERT_EQ(FileBytes(SettingsFile()).substr(0, 2), "\xFF\xFE") << "UTF-16";
    ASSERT_NE(ReadSettings().find("LogOff=0\n"), std::string::npos) << ReadSettings();
    // Notes of the user's own in the file make each rewrite of it take a while, as a slow disk
    // would, so that most moments of a save fall inside one.
    std::string bytes = FileBytes(SettingsFile());
    std::string notes = "[NOTES]\r\n";
    for (int i = 0; i < 4000; ++i)
        notes += "Note" + std::to_string(i) + "=kept by the user, never read by the program\r\n";
    bytes += Utf16(notes);
    std::ofstream(SettingsFile(), std::ios::binary | std::ios::trunc) << bytes;
    // The two files that the alternating Applies write.
    std::string everyRestart;
    std::string now;
    {
        ZelvoraProcess z;
        HWND window = FindOptionsWindow();
        ASSERT_NE(window, nullptr);
        Apply(window, 2);
        everyRestart = FileBytes(SettingsFile());
        Apply(window, 0);
        now = FileBytes(SettingsFile());
    }
    ASSERT_NE(now.find(Utf16("Note3999=")), std::string::npos) << "the notes stay";
    ASSERT_NE(everyRestart, now);

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> moment(0, 400);
    constexpr int Rounds = 25;
    int damaged = 0;
    for (int round = 0; round < Rounds; ++round) {
        ZelvoraProcess z;
        HWND window = FindOptionsWindow();
        ASSERT_NE(window, nullptr);
        QueueApplies(window, 400);
        const int ms = moment(random);
        Sleep(static_cast<DWORD>(ms));
        z.Kill();
        const std::string after = FileBytes(SettingsFile());
        if (after != now && after != everyRestart) {
            ++damaged;
            ADD_FAILURE() << "round " << round << ", killed " << ms
                          << " ms into the saves: " << after.size() << " bytes where " << now.size()
                          << " were whole";
        }
    }
    EXPECT_EQ(damaged, 0) << "of " << Rounds << " rounds";
}

// The global shortcuts: registration from the fields, the hotkey message, and the edit mark.
#include "FormFixture.h"

#include "HotKeyApi.h"
#include "KeyInput.h"
#include "UserError.h"

#include <array>
#include <filesystem>
#include <fstream>

// Readable failures for the recorded hotkey calls.
void PrintTo(const RecordingHotKeys::Call& call, std::ostream* os) {
    *os << (call.registered ? "register(" : "withdraw(") << call.id;
    if (call.registered)
        *os << ", 0x" << std::hex << call.modifiers << ", 0x" << call.key << std::dec;
    *os << ")";
}

namespace {

using Call = RecordingHotKeys::Call;

constexpr std::uint16_t ShiftCtrlAltU = 0xE055;
constexpr std::uint16_t CtrlAltF5 = 0xC074;

Call Withdrawn(int id) {
    return {false, id, 0, 0};
}

Call Registered(int id, UINT modifiers, UINT key) {
    return {true, id, modifiers, key};
}

std::array<HotKeyField*, 5> Fields(TformOption& f) {
    return {&f.hkShutdown, &f.hkRestart, &f.hkStandby, &f.hkHibernate, &f.hkLogoff};
}

// Whether another owner can take the combination now, i.e. nobody holds it.
bool Free(UINT modifiers, UINT key) {
    if (!RegisterHotKey(nullptr, 0xBEEF, modifiers, key))
        return false;
    UnregisterHotKey(nullptr, 0xBEEF);
    return true;
}

} // namespace

class Shortcuts : public FormFixture {};

TEST_F(Shortcuts, FlagsAndKeyComeFromTheModifierBits) {
    auto& f = Create();
    const struct {
        std::uint16_t value;
        UINT modifiers;
        UINT key;
    } rows[] = {
        {ShiftCtrlAltU, 0x0007, 0x55}, // Shift+Ctrl+Alt+U
        {CtrlAltF5, 0x0003, 0x74},     // Ctrl+Alt+F5
        {0x6041, 0x0006, 0x41},        // Shift+Ctrl+A
        {0xA030, 0x0005, 0x30},        // Shift+Alt+0
    };
    f.hkRestart.SetEnabled(true);
    for (const auto& row : rows) {
        hotKeys->calls.clear();
        f.hkRestart.SetValue(row.value);
        f.RegisterShortcut(f.hkRestart, 1);
        EXPECT_EQ(hotKeys->calls,
                  (std::vector<Call>{Withdrawn(1), Registered(1, row.modifiers, row.key)}))
            << std::hex << row.value;
    }
}

TEST_F(Shortcuts, AnEmptyOrDisabledFieldIsOnlyWithdrawn) {
    auto& f = Create();
    hotKeys->calls.clear();
    f.hkShutdown.SetValue(0);
    f.hkShutdown.SetEnabled(true);
    f.RegisterShortcut(f.hkShutdown, 0);
    f.hkShutdown.SetValue(ShiftCtrlAltU);
    f.hkShutdown.SetEnabled(false);
    f.RegisterShortcut(f.hkShutdown, 0);
    EXPECT_EQ(hotKeys->calls, (std::vector<Call>{Withdrawn(0), Withdrawn(0)}));
    EXPECT_EQ(f.hkShutdown.Value(), ShiftCtrlAltU) << "a disabled field keeps its keys";
}

TEST_F(Shortcuts, ARefusalCostsOnlyItsOwnIdAndIsReportedOnceAtTheEnd) {
    auto& f = Create();
    for (std::size_t i = 0; i < 5; ++i) {
        Fields(f)[i]->SetEnabled(true);
        Fields(f)[i]->SetValue(static_cast<std::uint16_t>(0xE041 + i));
    }
    hotKeys->calls.clear();
    hotKeys->refusedIds = {1, 2};
    try {
        f.RegisterShortcuts();
        ADD_FAILURE() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(), L"Failed to register the hotkey");
    }
    EXPECT_EQ(hotKeys->calls,
              (std::vector<Call>{Withdrawn(0), Registered(0, 7, 0x41), Withdrawn(1),
                                 Registered(1, 7, 0x42), Withdrawn(2), Registered(2, 7, 0x43),
                                 Withdrawn(3), Registered(3, 7, 0x44), Withdrawn(4),
                                 Registered(4, 7, 0x45)}));
}

// With the system's own registration: a combination held elsewhere is refused and the failing
// id is withdrawn; the ids after it are registered as their fields stand.
TEST_F(Shortcuts, RealRegistrationRefusesAHeldCombination) {
    FormServices s = Services();
    s.HotKeys = std::make_shared<WinHotKeyApi>();
    auto& f = Create(std::move(s));
    const UINT all = MOD_SHIFT | MOD_CONTROL | MOD_ALT;
    const std::array<std::uint16_t, 5> first = {0xE041, 0xE042, 0xE043, 0xE044, 0xE045};
    for (std::size_t i = 0; i < 5; ++i) {
        Fields(f)[i]->SetEnabled(true);
        Fields(f)[i]->SetValue(first[i]);
    }
    f.RegisterShortcuts();
    for (const std::uint16_t value : first)
        EXPECT_FALSE(Free(all, value & 0xFF)) << "held: " << std::hex << value;

    // Another owner holds Ctrl+Alt+F5; standby asks for it, hibernate for a new combination.
    ASSERT_TRUE(RegisterHotKey(nullptr, 0xF5, MOD_CONTROL | MOD_ALT, VK_F5));
    f.hkStandby.SetValue(CtrlAltF5);
    f.hkHibernate.SetValue(0xE04A);
    try {
        f.RegisterShortcuts();
        ADD_FAILURE() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(), L"Failed to register the hotkey");
    }
    UnregisterHotKey(nullptr, 0xF5);

    EXPECT_FALSE(Free(all, 0x41)) << "id 0 registered again";
    EXPECT_FALSE(Free(all, 0x42)) << "id 1 registered again";
    EXPECT_TRUE(Free(all, 0x43)) << "id 2 withdrawn";
    EXPECT_TRUE(Free(all, 0x44)) << "id 3 gave up its old combination";
    EXPECT_FALSE(Free(all, 0x4A)) << "id 3 took the new one";
    EXPECT_FALSE(Free(all, 0x45)) << "id 4 kept";

    // Emptied and disabled fields give their combinations back.
    f.hkStandby.SetValue(0);
    f.hkHibernate.SetEnabled(false);
    f.RegisterShortcuts();
    EXPECT_TRUE(Free(all, 0x4A));
    EXPECT_FALSE(Free(all, 0x45));
}

TEST_F(Shortcuts, HotkeyMessagesRunTheirActions) {
    auto& f = Create();
    // Ids 0 to 3 run the codes of the same number, 4 logs off; only the low byte counts.
    for (WPARAM id : {0u, 1u, 4u, 0x300u}) // 0x300 is id 0
        SendMessageW(f.Handle(), WM_HOTKEY, id, 0);
    SendMessageW(f.Handle(), WM_HOTKEY, 2, 0);
    SendMessageW(f.Handle(), WM_HOTKEY, 3, 0);
    EXPECT_EQ(power->exitFlags, (std::vector<UINT>{12, 6, 4, 12}));
    EXPECT_EQ(power->suspends, (std::vector<bool>{false, true}));
    EXPECT_TRUE(errors->shown.empty());

    // Any other id is passed on as a code, here one that names no action.
    SendMessageW(f.Handle(), WM_HOTKEY, 5, 0);
    SendMessageW(f.Handle(), WM_HOTKEY, 0xFF, 0);
    EXPECT_EQ(errors->Texts(),
              (std::vector<std::wstring>{
                  L"No action has the code 5: Valid codes are 0, 1, 2, 3, 9, 10 and 11.",
                  L"No action has the code 255: Valid codes are 0, 1, 2, 3, 9, 10 and 11."}));
    EXPECT_EQ(power->exitFlags.size(), 4u);
    EXPECT_EQ(power->suspends.size(), 2u);
}

// The change mark comes from the user: typing in a field or ticking a box, never loading.
TEST_F(Shortcuts, AnEditOrATickMarksTheShortcutsChangedAndApplyFollowsIt) {
    WriteSettings("[SHORTCUT KEYS]\r\nStatus=11011\r\nShutdown=57429\r\nRestart=57426\r\n"
                  "LogOff=57420\r\n");
    auto& f = Create();
    EXPECT_FALSE(f.FShortcutsChanged) << "loading";
    EXPECT_EQ(f.hkShutdown.Value(), ShiftCtrlAltU);

    // Apply re-registers nothing while nothing was touched.
    hotKeys->calls.clear();
    f.btnOKClick();
    EXPECT_TRUE(hotKeys->calls.empty());

    // Unticking a box withdraws its shortcut at the next Apply.
    SendMessageW(f.cbRestart.Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(f.cbRestart.Checked());
    EXPECT_TRUE(f.FShortcutsChanged) << "a check box";
    hotKeys->calls.clear();
    f.btnOKClick();
    EXPECT_EQ(hotKeys->calls,
              (std::vector<Call>{Withdrawn(0), Registered(0, 7, 0x55), Withdrawn(1), Withdrawn(2),
                                 Withdrawn(3), Withdrawn(4), Registered(4, 7, 0x4C)}));

    // A key typed into the field: a plain key takes Shift, Ctrl and Alt.
    SendMessageW(f.hkLogoff.Handle(), WM_KEYDOWN, 'K', 0);
    SendMessageW(f.hkLogoff.Handle(), WM_KEYUP, 'K', 0xC0000001);
    EXPECT_EQ(f.hkLogoff.Value(), 0xE04B);

    // Standby ticked but empty, hibernate empty.
    SendMessageW(f.cbStandby.Handle(), BM_CLICK, 0, 0);
    for (int pass = 0; pass < 2; ++pass) {
        hotKeys->calls.clear();
        f.btnOKClick();
        EXPECT_EQ(hotKeys->calls, (std::vector<Call>{Withdrawn(0), Registered(0, 7, 0x55),
                                                     Withdrawn(1), Withdrawn(2), Withdrawn(3),
                                                     Withdrawn(4), Registered(4, 7, 0x4B)}))
            << "pass " << pass << ": the mark is never cleared";
    }
}

// Real key input on the shown window, through the program's own message loop: the system
// queues the keys for the focused control, and the loop hands them on as it does for a user.
class ShortcutFieldKeys : public FormFixture {
protected:
    static constexpr std::uint16_t CtrlAltF6 = 0xC075;
    static constexpr UINT CtrlAlt = MOD_CONTROL | MOD_ALT;

    TformOption& CreateShown() {
        FormServices s = Services();
        s.HotKeys = std::make_shared<WinHotKeyApi>();
        auto& f = Create(std::move(s));
        f.PageControl1.SetActivePage(1);
        ShowWindow(f.Handle(), SW_SHOW);
        SetForegroundWindow(f.Handle());
        Pump();
        return f;
    }
};

TEST_F(ShortcutFieldKeys, AltLettersAreTakenByTheFieldNotTheWindowsKeys) {
    auto& f = CreateShown();
    f.cbShutdown.SetChecked(true);
    ASSERT_TRUE(f.hkShutdown.Enabled());
    const struct {
        const char* name;
        std::initializer_list<WORD> keys;
        std::uint16_t value;
    } rows[] = {
        {"Shift+Alt+U: the box's own letter", {VK_SHIFT, VK_MENU, 'U'}, 0xA055},
        {"Shift+Alt+A: the letter of Apply", {VK_SHIFT, VK_MENU, 'A'}, 0xA041},
        {"Alt+C: the letter of Close, taken with Shift and Ctrl", {VK_MENU, 'C'}, 0xE043},
        {"Alt+R: the letter of the next box", {VK_MENU, 'R'}, 0xE052},
        {"Alt+F4", {VK_MENU, VK_F4}, 0xE073},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Focus(f.hkShutdown);
        Type(row.keys);
        EXPECT_EQ(f.hkShutdown.Value(), row.value);
        EXPECT_TRUE(f.hkShutdown.Focused());
        EXPECT_TRUE(IsWindowVisible(f.Handle())) << "neither Apply nor Close ran";
        EXPECT_TRUE(f.cbShutdown.Checked());
        EXPECT_TRUE(f.hkShutdown.Enabled());
        EXPECT_FALSE(f.cbRestart.Checked());
    }
    EXPECT_TRUE(f.FShortcutsChanged);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << "nothing applied";
    EXPECT_TRUE(errors->shown.empty());

    // Tab still moves on, and Esc still closes the window.
    Type({VK_TAB});
    EXPECT_FALSE(f.hkShutdown.Focused()) << "Tab moves on";
    Focus(f.hkShutdown);
    Type({VK_ESCAPE});
    EXPECT_FALSE(IsWindowVisible(f.Handle()));
}

// The program's own shortcuts are out of the way while a field has the focus: typing one runs
// nothing, and two of them can change places.
TEST_F(ShortcutFieldKeys, HeldCombinationsAreTypedNotRunAndCanBeSwapped) {
    WriteSettings("[SHORTCUT KEYS]\r\nStatus=11\r\nShutdown=49268\r\nRestart=49269\r\n");
    auto& f = CreateShown();
    ASSERT_EQ(f.hkShutdown.Value(), CtrlAltF5);
    Focus(f.Button1);
    ASSERT_FALSE(Free(CtrlAlt, VK_F5));
    ASSERT_FALSE(Free(CtrlAlt, VK_F6));

    Focus(f.hkShutdown);
    Type({VK_CONTROL, VK_MENU, VK_F6});
    EXPECT_TRUE(power->exitFlags.empty()) << "the restart shortcut ran";
    EXPECT_EQ(f.hkShutdown.Value(), CtrlAltF6);
    Type({VK_TAB});
    ASSERT_TRUE(f.cbRestart.Focused()) << "each box comes before its own field";
    Type({VK_TAB});
    ASSERT_TRUE(f.hkRestart.Focused());
    Type({VK_CONTROL, VK_MENU, VK_F5});
    EXPECT_TRUE(power->exitFlags.empty()) << "the turn-off shortcut ran";
    EXPECT_EQ(f.hkRestart.Value(), CtrlAltF5);

    // Leaving the fields brings back the shortcuts in force; Apply then swaps them.
    Focus(f.Button1);
    EXPECT_FALSE(Free(CtrlAlt, VK_F5));
    EXPECT_FALSE(Free(CtrlAlt, VK_F6));
    SendMessageW(f.Button1.Handle(), BM_CLICK, 0, 0);
    Pump();
    EXPECT_TRUE(errors->shown.empty()) << testing::PrintToString(errors->Texts());
    EXPECT_FALSE(IsWindowVisible(f.Handle()));
    Type({VK_CONTROL, VK_MENU, VK_F6});
    Type({VK_CONTROL, VK_MENU, VK_F5});
    EXPECT_EQ(power->exitFlags,
              (std::vector<UINT>{EWX_POWEROFF | EWX_FORCE, EWX_REBOOT | EWX_FORCE}));

    // Hiding the window with the focus in a field brings them back too.
    power->exitFlags.clear();
    ShowWindow(f.Handle(), SW_SHOW);
    SetForegroundWindow(f.Handle());
    Focus(f.hkShutdown);
    EXPECT_TRUE(Free(CtrlAlt, VK_F6)) << "withdrawn while the field has the focus";
    Type({VK_ESCAPE});
    ASSERT_FALSE(IsWindowVisible(f.Handle()));
    EXPECT_FALSE(Free(CtrlAlt, VK_F5));
    EXPECT_FALSE(Free(CtrlAlt, VK_F6));

    // A combination another program holds is still refused at Apply.
    ShowWindow(f.Handle(), SW_SHOW);
    SetForegroundWindow(f.Handle());
    Focus(f.hkShutdown);
    Type({VK_CONTROL, VK_MENU, VK_F7});
    ASSERT_EQ(f.hkShutdown.Value(), 0xC076);
    ASSERT_TRUE(RegisterHotKey(nullptr, 0xF7, CtrlAlt, VK_F7));
    SendMessageW(f.Button1.Handle(), BM_CLICK, 0, 0);
    Pump();
    UnregisterHotKey(nullptr, 0xF7);
    EXPECT_EQ(errors->Texts(), std::vector<std::wstring>{L"Failed to register the hotkey."});
    EXPECT_TRUE(power->exitFlags.empty());
}

TEST_F(ShortcutFieldKeys, ACombinationTakenWhileAFieldHadTheFocusIsReported) {
    WriteSettings("[SHORTCUT KEYS]\r\nStatus=1\r\nShutdown=49268\r\n");
    auto& f = CreateShown();
    Focus(f.hkShutdown);
    ASSERT_TRUE(RegisterHotKey(nullptr, 0xF5, CtrlAlt, VK_F5)) << "withdrawn meanwhile";
    Focus(f.Button1);
    UnregisterHotKey(nullptr, 0xF5);
    EXPECT_EQ(errors->Texts(), std::vector<std::wstring>{L"Failed to register the hotkey."});
    EXPECT_TRUE(Free(CtrlAlt, VK_F5)) << "not held after all";
}

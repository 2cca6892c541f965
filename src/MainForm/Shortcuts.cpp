// The global shortcuts: registered for the options window from its five shortcut fields.
#include "MainForm.h"

#include "ActionCodes.h"
#include "UserError.h"

#include <algorithm>

std::array<HotKeyField*, 5> TformOption::ShortcutFields() {
    return {&hkShutdown, &hkRestart, &hkStandby, &hkHibernate, &hkLogoff};
}

GlobalShortcutState::Wanted TformOption::WantedShortcuts() {
    GlobalShortcutState::Wanted wanted{};
    const auto fields = ShortcutFields();
    for (std::size_t id = 0; id < fields.size(); ++id)
        wanted[id] = fields[id]->Enabled() ? fields[id]->Value() : 0;
    return wanted;
}

void TformOption::RegisterShortcut(HotKeyField& Field, int Id) {
    // An empty or disabled field only loses its shortcut.
    GlobalShortcutState::Wanted wanted = WantedShortcuts();
    wanted.at(static_cast<std::size_t>(Id)) = Field.Enabled() ? Field.Value() : 0;
    if (!shortcuts_.Register(static_cast<std::size_t>(Id), wanted))
        throw UserError(L"Failed to register the hotkey");
}

void TformOption::RegisterShortcuts() {
    // A refusal costs that shortcut only: the later ids still follow their fields, and the
    // refusals are reported once, at the end.
    const auto fields = ShortcutFields();
    bool refused = false;
    for (std::size_t id = 0; id < fields.size(); ++id) {
        try {
            RegisterShortcut(*fields[id], static_cast<int>(id));
        } catch (const UserError&) {
            refused = true;
        }
    }
    if (refused)
        throw UserError(L"Failed to register the hotkey");
}

void TformOption::FollowShortcutFocus(HWND focus) {
    // The window is going: its shortcuts go with it.
    if (!Handle())
        return;
    const auto fields = ShortcutFields();
    const bool inField = focus && IsWindowVisible(Handle()) &&
                         std::any_of(fields.begin(), fields.end(),
                                     [focus](auto* f) { return f->Handle() == focus; });
    if (inField == shortcuts_.Withdrawn())
        return;
    if (inField)
        shortcuts_.Withdraw();
    else if (!shortcuts_.Restore())
        throw UserError(L"Failed to register the hotkey");
}

void TformOption::WMHotKey(WPARAM wParam) {
    const auto id = static_cast<std::uint8_t>(wParam & 0xFF);
    ExecuteAction(id == 4 ? ActionLogOff : id);
}

void TformOption::ShortcutChange() {
    FShortcutsChanged = true;
}

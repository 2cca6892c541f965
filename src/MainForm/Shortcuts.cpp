// The global shortcuts: registered for the options window from its five shortcut fields.
#include "MainForm.h"

#include "ActionCodes.h"
#include "ShortcutValue.h"
#include "UserError.h"

#include <algorithm>

std::array<HotKeyField*, 5> TformOption::ShortcutFields() {
    return {&hkShutdown, &hkRestart, &hkStandby, &hkHibernate, &hkLogoff};
}

void TformOption::RegisterShortcut(HotKeyField& Field, int Id) {
    // Withdrawn first, so an emptied or disabled field loses its shortcut.
    services_.HotKeys->Unregister(Handle(), Id);
    shortcutsInForce_[static_cast<std::size_t>(Id)] = 0;
    const std::uint16_t value = Field.Value();
    if (value == 0 || !Field.Enabled())
        return;
    // Held by another of our ids for a field that now wants something else: it moves here, so
    // two fields can swap their combinations.
    const auto fields = ShortcutFields();
    for (std::size_t other = 0; other < fields.size(); ++other) {
        const HotKeyField& holder = *fields[other];
        if (shortcutsInForce_[other] == value && !(holder.Enabled() && holder.Value() == value)) {
            services_.HotKeys->Unregister(Handle(), static_cast<int>(other));
            shortcutsInForce_[other] = 0;
        }
    }
    const HotKeyRegistration registration = RegistrationFor(value);
    if (!services_.HotKeys->Register(Handle(), Id, registration.Modifiers, registration.Key))
        throw UserError(L"Failed to register the hotkey");
    shortcutsInForce_[static_cast<std::size_t>(Id)] = value;
}

void TformOption::RegisterShortcuts() {
    // The pass starts from what is in force; it reports its own refusals.
    if (shortcutsWithdrawn_)
        (void)RestoreShortcuts();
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
    const bool inField =
        focus && IsWindowVisible(Handle()) &&
        std::any_of(fields.begin(), fields.end(), [focus](auto* f) { return f->Handle == focus; });
    if (inField == shortcutsWithdrawn_)
        return;
    if (!inField) {
        if (!RestoreShortcuts())
            throw UserError(L"Failed to register the hotkey");
        return;
    }
    shortcutsWithdrawn_ = true;
    for (std::size_t id = 0; id < shortcutsInForce_.size(); ++id) {
        if (shortcutsInForce_[id])
            services_.HotKeys->Unregister(Handle(), static_cast<int>(id));
    }
}

bool TformOption::RestoreShortcuts() {
    shortcutsWithdrawn_ = false;
    bool all = true;
    for (std::size_t id = 0; id < shortcutsInForce_.size(); ++id) {
        const std::uint16_t value = shortcutsInForce_[id];
        if (!value)
            continue;
        const HotKeyRegistration registration = RegistrationFor(value);
        if (!services_.HotKeys->Register(Handle(), static_cast<int>(id), registration.Modifiers,
                                         registration.Key)) {
            // Taken meanwhile by another program.
            shortcutsInForce_[id] = 0;
            all = false;
        }
    }
    return all;
}

void TformOption::WMHotKey(WPARAM wParam) {
    const auto id = static_cast<std::uint8_t>(wParam & 0xFF);
    ExecuteAction(id == 4 ? ActionLogOff : id);
}

void TformOption::ShortcutChange() {
    FShortcutsChanged = true;
}

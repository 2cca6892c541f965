// The global shortcuts: registered for the options window from its five shortcut fields.
#include "MainForm.h"

#include "ActionCodes.h"
#include "ShortcutValue.h"
#include "UserError.h"

void TformOption::RegisterShortcut(HotKeyField& Field, int Id) {
    // Withdrawn first, so an emptied or disabled field loses its shortcut.
    services_.HotKeys->Unregister(Handle(), Id);
    const std::uint16_t value = Field.Value();
    if (value == 0 || !Field.Enabled())
        return;
    const HotKeyRegistration registration = RegistrationFor(value);
    if (!services_.HotKeys->Register(Handle(), Id, registration.Modifiers, registration.Key))
        throw UserError(L"Failed to register the hotkey");
}

void TformOption::RegisterShortcuts() {
    // A failure ends the pass: the later ids keep what they had.
    RegisterShortcut(hkShutdown, 0);
    RegisterShortcut(hkRestart, 1);
    RegisterShortcut(hkStandby, 2);
    RegisterShortcut(hkHibernate, 3);
    RegisterShortcut(hkLogoff, 4);
}

void TformOption::WMHotKey(WPARAM wParam) {
    const auto id = static_cast<std::uint8_t>(wParam & 0xFF);
    ExecuteAction(id == 4 ? ActionLogOff : id);
}

void TformOption::ShortcutChange() {
    FShortcutsChanged = true;
}

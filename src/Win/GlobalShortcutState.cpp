/*
 * Keeps the owner window's system hotkeys in step with inForce_, calling the system only through
 * api_. Register brings withdrawn shortcuts back first; Withdraw unregisters every held id but
 * keeps inForce_, so Restore can register the same values again.
 */
#include "GlobalShortcutState.h"

#include "ShortcutValue.h"

bool GlobalShortcutState::RegisterWithSystem(std::size_t id, std::uint16_t value) {
    const HotKeyRegistration registration = RegistrationFor(value);
    return api_->Register(owner_, static_cast<int>(id), registration.Modifiers, registration.Key);
}

void GlobalShortcutState::Unregister(std::size_t id) {
    api_->Unregister(owner_, static_cast<int>(id));
}

bool GlobalShortcutState::Register(std::size_t id, const Wanted& wanted) {
    if (withdrawn_)
        (void)Restore();
    // Withdrawn first, so an emptied or disabled field loses its shortcut.
    Unregister(id);
    inForce_.at(id) = 0;
    const std::uint16_t value = wanted.at(id);
    if (value == 0)
        return true;
    // Frees the combination before registering it: if id 1 holds a value that wanted now gives id
    // 2, id 1 is unregistered and cleared, or the system would refuse id 2.
    for (std::size_t other = 0; other < Count; ++other) {
        if (inForce_[other] == value && wanted[other] != value) {
            Unregister(other);
            inForce_[other] = 0;
        }
    }
    if (!RegisterWithSystem(id, value))
        return false;
    inForce_[id] = value;
    return true;
}

void GlobalShortcutState::Withdraw() {
    withdrawn_ = true;
    for (std::size_t id = 0; id < Count; ++id) {
        if (inForce_[id])
            Unregister(id);
    }
}

bool GlobalShortcutState::Restore() {
    withdrawn_ = false;
    bool all = true;
    for (std::size_t id = 0; id < Count; ++id) {
        if (inForce_[id] && !RegisterWithSystem(id, inForce_[id])) {
            inForce_[id] = 0;
            all = false;
        }
    }
    return all;
}

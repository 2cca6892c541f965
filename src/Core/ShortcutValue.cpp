/*
 * Converts a shortcut value to and from the hot-key control's word, and to the modifier and key
 * pair used for registration. Each modifier bit is mapped one by one.
 */
#include "ShortcutValue.h"

// Only control flags 1, 2 and 4 are carried over, so EXT (8) and any higher bits are dropped.
std::uint16_t ShortcutFromHotKeyControl(std::uint16_t controlValue) {
    const unsigned key = controlValue & 0xFFu;
    const unsigned flags = controlValue >> 8;
    unsigned value = key;
    if (flags & 0x01)
        value |= ShortcutShift;
    if (flags & 0x02)
        value |= ShortcutCtrl;
    if (flags & 0x04)
        value |= ShortcutAlt;
    return static_cast<std::uint16_t>(value);
}

std::uint16_t HotKeyControlFromShortcut(std::uint16_t shortcut) {
    unsigned flags = 0;
    if (shortcut & ShortcutShift)
        flags |= 0x01;
    if (shortcut & ShortcutCtrl)
        flags |= 0x02;
    if (shortcut & ShortcutAlt)
        flags |= 0x04;
    return static_cast<std::uint16_t>((shortcut & 0xFFu) | (flags << 8));
}

// For example, Ctrl+Shift+A (0x6041) gives modifiers 2|4 = 6 and key 0x41. The mask keeps bits
// 0-12, everything below Shift.
HotKeyRegistration RegistrationFor(std::uint16_t shortcut) {
    unsigned modifiers = 0;
    if (shortcut & ShortcutShift)
        modifiers |= 0x0004;
    if (shortcut & ShortcutCtrl)
        modifiers |= 0x0002;
    if (shortcut & ShortcutAlt)
        modifiers |= 0x0001;
    return {modifiers, shortcut & 0x1FFFu};
}

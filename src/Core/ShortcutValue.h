#pragma once
// A shortcut value: virtual key in bits 0-7, Shift 0x2000, Ctrl 0x4000, Alt 0x8000; 0 is none.
#include <cstdint>

inline constexpr std::uint16_t ShortcutShift = 0x2000;
inline constexpr std::uint16_t ShortcutCtrl = 0x4000;
inline constexpr std::uint16_t ShortcutAlt = 0x8000;

// The hot-key control's word: key in the low byte, HOTKEYF_SHIFT 1, CONTROL 2, ALT 4, EXT 8 above.
[[nodiscard]] std::uint16_t ShortcutFromHotKeyControl(std::uint16_t controlValue);
[[nodiscard]] std::uint16_t HotKeyControlFromShortcut(std::uint16_t shortcut);

struct HotKeyRegistration {
    unsigned Modifiers; // MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4
    unsigned Key;
};
[[nodiscard]] HotKeyRegistration RegistrationFor(std::uint16_t shortcut);

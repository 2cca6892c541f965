#pragma once
// Windows' rule for an access key (an underlined letter) that more than one control of a window
// shares: each press moves the focus on to the next of them, and none is pressed. The dialog
// keys of Wine press the first one instead.
#include <windows.h>

// Follows the rule for the key `msg` (WM_SYSCHAR, or WM_CHAR where the focused control takes no
// characters) typed in the top-level window `dialog`; false when the key is not an access key
// that visible, enabled controls share, and the dialog keys take it as ever.
[[nodiscard]] bool MoveAmongSharedAccessKey(HWND dialog, const MSG& msg);

#pragma once
#include <string>

// The text of the application's error box: a full stop is added after a message whose last
// character has a code above that of the full stop.
[[nodiscard]] std::wstring ErrorBoxText(const std::wstring& message);

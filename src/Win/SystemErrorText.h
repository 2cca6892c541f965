#pragma once
#include <windows.h>

#include <string>

// The system's words for an error code (FormatMessageW), on one line without trailing blanks;
// empty when the system has none.
[[nodiscard]] std::wstring SystemErrorText(DWORD error);

#pragma once
#include <windows.h>

// GetProcAddress hands out an untyped address; the caller names the entry's real type.
// Going through void (*)() keeps the compiler's function-cast check quiet on purpose.
template <class Function> Function EntryAs(FARPROC entry) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(entry));
}

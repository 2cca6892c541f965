#pragma once
// Text for a pipe or a file in the code page its reader expects: Windows PowerShell and most
// programs decode a native program's output with the console's output code page. Only kernel32
// and no run time, so zelvora.com shares it.
#include <windows.h>

// The console's output code page, or UTF-8 when there is no console or it names no code page
// this computer has.
inline UINT ConsoleTextCodePage() {
    const UINT codePage = GetConsoleOutputCP();
    return codePage != 0 && IsValidCodePage(codePage) ? codePage : CP_UTF8;
}

// Writes UTF-16 text in `codePage` to a pipe or file. A character the code page lacks becomes
// its default character, never a look-alike; the text goes in UTF-8 only where the code page
// cannot take it at all. Returns whether every byte was written.
inline bool WriteInCodePage(HANDLE out, UINT codePage, const wchar_t* text, DWORD units) {
    // Small enough for the stack without a probe, which a program without a run time lacks;
    // room for any code page's longest form of a piece (UTF-7 included).
    constexpr DWORD ChunkUnits = 512;
    char bytes[ChunkUnits * 6];
    bool written = true;
    while (units > 0) {
        DWORD chunk = units < ChunkUnits ? units : ChunkUnits;
        // A surrogate pair stays in one chunk.
        if (chunk < units && text[chunk - 1] >= 0xD800 && text[chunk - 1] <= 0xDBFF)
            --chunk;
        const int count = static_cast<int>(chunk);
        int size = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text, count, bytes,
                                       static_cast<int>(sizeof(bytes)), nullptr, nullptr);
        // UTF-8 and some other code pages take no flags.
        if (size <= 0 && GetLastError() == ERROR_INVALID_FLAGS)
            size = WideCharToMultiByte(codePage, 0, text, count, bytes,
                                       static_cast<int>(sizeof(bytes)), nullptr, nullptr);
        if (size <= 0)
            size = WideCharToMultiByte(CP_UTF8, 0, text, count, bytes,
                                       static_cast<int>(sizeof(bytes)), nullptr, nullptr);
        DWORD done = 0;
        if (size <= 0 || !WriteFile(out, bytes, static_cast<DWORD>(size), &done, nullptr) ||
            done != static_cast<DWORD>(size))
            written = false;
        text += chunk;
        units -= chunk;
    }
    return written;
}

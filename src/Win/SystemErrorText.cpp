/*
 * Asks the system for an error's message in a buffer the system allocates, frees that buffer, and
 * trims the end of the text.
 */
#include "SystemErrorText.h"

std::wstring SystemErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words;
    if (length != 0 && text != nullptr)
        words.assign(text, length);
    LocalFree(text);
    // Every trailing character at or below the space, such as blanks or line breaks, is dropped.
    while (!words.empty() && words.back() <= L' ')
        words.pop_back();
    return words;
}

// Sends one message to the running copy's options window and ends at once, so that a test
// script can make Zelvora act while nothing of the test runs inside the Wine prefix.
// Usage: Poke hotkey ID | Poke wait SECONDS (waits for the options window to exist)
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc < 3)
        return 2;
    const int number = _wtoi(argv[2]);
    if (wcscmp(argv[1], L"wait") == 0) {
        for (int i = 0; i < number * 20; ++i) {
            if (FindWindowW(L"TformOption", L"Zelvora"))
                return 0;
            Sleep(50);
        }
        return 1;
    }
    HWND options = FindWindowW(L"TformOption", L"Zelvora");
    if (!options)
        return 1;
    if (wcscmp(argv[1], L"hotkey") == 0)
        return PostMessageW(options, WM_HOTKEY, static_cast<WPARAM>(number), 0) ? 0 : 1;
    return 2;
}

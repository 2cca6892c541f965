#pragma once
// What became of a request to Windows: done, or what Windows refused and why, in words a box or
// a script's console can show as they are.
#include <windows.h>

#include <string>

struct PowerResult {
    bool Done = false;
    // What was refused: "Windows refused to restart the computer".
    std::wstring Refused;
    // The system's code (0 when Windows gave none) and why, mostly the system's own text.
    DWORD Error = 0;
    std::wstring Reason;

    explicit operator bool() const noexcept { return Done; }
    // "<Refused>: <Reason>"; empty when done.
    [[nodiscard]] std::wstring Message() const;

    [[nodiscard]] static PowerResult Success();
    // The reason is the system's text for the code.
    [[nodiscard]] static PowerResult Refusal(std::wstring refused, DWORD error);
    [[nodiscard]] static PowerResult Refusal(std::wstring refused, DWORD error,
                                             std::wstring reason);
};

#include "Output.h"

#include "Branding.h"

#include <windows.h>

void Say(const std::wstring& text, bool isError) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const DWORD type = out && out != INVALID_HANDLE_VALUE ? GetFileType(out) : FILE_TYPE_UNKNOWN;
    // A console handle is no use to a program with no console of its own: a box then.
    if (type != FILE_TYPE_PIPE && type != FILE_TYPE_DISK) {
        MessageBoxW(nullptr, text.c_str(), Branding::ProductName,
                    isError ? MB_ICONERROR : MB_ICONINFORMATION);
        return;
    }
    std::wstring line = text;
    if (line.empty() || line.back() != L'\n')
        line += L"\r\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()),
                                         nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), bytes.data(), size,
                        nullptr, nullptr);
    DWORD written = 0;
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

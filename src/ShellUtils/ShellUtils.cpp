#include "ShellUtils.h"

#include "TextTrim.h"
#include "UserError.h"

#include <windows.h>

#include <vector>

namespace {

bool FileExists(const std::wstring& fileName) {
    const DWORD attributes = GetFileAttributesW(fileName.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The failure of the last system call, with its code and the system's words for it.
[[noreturn]] void ThrowLastSystemError() {
    const DWORD code = GetLastError();
    if (code == 0)
        throw UserError(L"A call to an operating-system function failed");
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = L"System Error.  Code: " + std::to_wstring(code) + L".";
    if (length && text) {
        std::wstring words(text, length);
        while (!words.empty() && words.back() <= L' ')
            words.pop_back();
        message += L"\r\n" + words;
    }
    LocalFree(text);
    throw UserError(message);
}

} // namespace

void TShellUtils::ShellOpen(IShellApi& shell, const std::wstring& target) {
    // The outcome is not looked at: when nothing takes the target, nothing is reported.
    shell.Execute(nullptr, L"open", target, SW_SHOWNORMAL);
}

std::wstring TShellUtils::GetFileVersion(const std::wstring& fileName) {
    std::wstring result;
    if (!FileExists(fileName))
        throw UserError(L"File not found");
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(fileName.c_str(), &unused);
    if (size == 0)
        throw UserError(L"Could not retreive file version info");
    // Released on every way out, also when a step below throws.
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(fileName.c_str(), 0, size, block.data()))
        ThrowLastSystemError();
    void* value = nullptr;
    UINT length = 0;
    // Separators doubled: the query skips the empty parts between them.
    if (!VerQueryValueW(block.data(), L"\\\\StringFileInfo\\\\040904E4\\\\FileVersion", &value,
                        &length))
        ThrowLastSystemError();
    if (length > 0)
        result = TrimBlanksAndControls(static_cast<const wchar_t*>(value));
    return result;
}

#include "ShellUtils.h"

#include "NumberText.h"
#include "SystemErrorText.h"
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
    std::wstring message = L"System Error.  Code: " + DecimalText(code) + L".";
    if (const std::wstring words = SystemErrorText(code); !words.empty())
        message += L"\r\n" + words;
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

#pragma once
#include "ShellApi.h"

#include <string>

// Hand-offs to the shell and the version block of a program file; no state between calls.
class TShellUtils {
public:
    // Opens a web address, a "mailto:" address or a file with the user's default program.
    static void ShellOpen(IShellApi& shell, const std::wstring& target);
    // The trimmed FileVersion string of the file's US-English version block; throws UserError.
    static std::wstring GetFileVersion(const std::wstring& fileName);
};

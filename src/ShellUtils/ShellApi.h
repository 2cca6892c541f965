#pragma once
#include <windows.h>
#include <shellapi.h>

#include <string>

// Hand-offs to the user's default programs; tests record instead of opening anything.
class IShellApi {
public:
    virtual ~IShellApi() = default;
    virtual void Execute(HWND owner, const wchar_t* verb, const std::wstring& file, int show) = 0;
};

class WinShellApi : public IShellApi {
public:
    void Execute(HWND owner, const wchar_t* verb, const std::wstring& file, int show) override {
        ShellExecuteW(owner, verb, file.c_str(), nullptr, nullptr, show);
    }
};

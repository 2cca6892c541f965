#include "RegistryStore.h"

#include "UserError.h"

bool RegistryStore::OpenKey(const std::wstring& path) {
    key_.reset();
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    key_.reset(key);
    return true;
}

void RegistryStore::WriteString(const std::wstring& name, const std::wstring& value) {
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    if (!key_ ||
        RegSetValueExW(key_.get(), name.c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(value.c_str()), bytes) != ERROR_SUCCESS)
        throw UserError(L"Failed to set data for '" + name + L"'");
}

bool RegistryStore::DeleteValue(const std::wstring& name) {
    return key_ && RegDeleteValueW(key_.get(), name.c_str()) == ERROR_SUCCESS;
}

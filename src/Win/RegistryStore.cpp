/*
 * Opens, writes and deletes values under one HKEY_CURRENT_USER key for the auto-start store, and
 * reads raw value bytes from any key there.
 */
#include "RegistryStore.h"

#include "UserError.h"

bool RegistryStore::OpenKey(const std::wstring& path) {
    // The previous key is closed first, so after a failed open no key is held and WriteString
    // throws.
    key_.reset();
    HKEY key = nullptr;
    // Creates the key when it is missing.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    key_.reset(key);
    return true;
}

void RegistryStore::WriteString(const std::wstring& name, const std::wstring& value) {
    // REG_SZ data includes the terminating null: "ab" is written as 3 × 2 = 6 bytes.
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    if (!key_ ||
        RegSetValueExW(key_.get(), name.c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(value.c_str()), bytes) != ERROR_SUCCESS)
        throw UserError(L"Failed to set data for '" + name + L"'");
}

bool RegistryStore::DeleteValue(const std::wstring& name) {
    // Also false when no key is open or when the value does not exist.
    return key_ && RegDeleteValueW(key_.get(), name.c_str()) == ERROR_SUCCESS;
}

std::optional<TRegistryBytes> RegistryStore::ReadBytes(const std::wstring& path,
                                                       const std::wstring& name) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &opened) !=
        ERROR_SUCCESS)
        return std::nullopt;
    const UniqueKey key(opened);
    // Another program may change the value between the two reads: ask again while it grows.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = REG_NONE;
        DWORD size = 0;
        if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        TRegistryBytes value{type == REG_BINARY, std::vector<std::uint8_t>(size)};
        const LSTATUS read =
            RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, value.Data.data(), &size);
        if (read == ERROR_MORE_DATA)
            continue;
        if (read != ERROR_SUCCESS)
            return std::nullopt;
        value.Binary = type == REG_BINARY;
        // The second query can report fewer bytes than were allocated, so the buffer is cut to
        // what was written.
        value.Data.resize(size);
        return value;
    }
    // If the value grew on each of the four attempts, it reads as missing.
    return std::nullopt;
}

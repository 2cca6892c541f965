/*
 * A registry-backed IAutoStartStore. OpenKey, WriteString, DeleteValue and CloseKey act on the one
 * key held in key_, while ReadBytes opens its own key on each call.
 */
#pragma once
#include "AutoStart.h"
#include "Handles.h"

// The current user's registry, one key open at a time.
class RegistryStore : public IAutoStartStore {
public:
    bool OpenKey(const std::wstring& path) override;
    void WriteString(const std::wstring& name, const std::wstring& value) override;
    bool DeleteValue(const std::wstring& name) override;
    void CloseKey() override { key_.reset(); }
    std::optional<TRegistryBytes> ReadBytes(const std::wstring& path,
                                            const std::wstring& name) override;

private:
    UniqueKey key_;
};

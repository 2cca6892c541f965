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

private:
    UniqueKey key_;
};

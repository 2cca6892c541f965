#include "IniFile.h"

#include "Handles.h"
#include "RegionalText.h"
#include "SettingsValues.h"
#include "UserError.h"

#include <windows.h>

#include <utility>

IniFile::IniFile(std::wstring fileName, const RegionalSettings& regional, int currentYear)
    : fileName_(std::move(fileName)), regional_(regional), currentYear_(currentYear) {}

IniFile::~IniFile() {
    // Keys written before a failure stay written, as they would in the file itself.
    try {
        Commit();
    } catch (...) {
    }
}

bool IniFile::ExistsButIsUnreadable() const {
    if (const UniqueKernelHandle file{CreateFileW(
            fileName_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)})
        return false;
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

const std::wstring& IniFile::Target() const {
    return copyName_.empty() ? fileName_ : copyName_;
}

void IniFile::MakeCopy() {
    const std::wstring copy = fileName_ + L".saving";
    // A copy left by a save that was cut off is stale.
    DeleteFileW(copy.c_str());
    if (!CopyFileW(fileName_.c_str(), copy.c_str(), FALSE)) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            throw UserError(L"Failed to copy " + fileName_);
        static constexpr unsigned char byteOrderMark[] = {0xFF, 0xFE};
        DWORD written = 0;
        BOOL wrote = FALSE;
        {
            const UniqueKernelHandle file(CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr,
                                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                                      nullptr));
            if (!file)
                throw UserError(L"Failed to create " + copy);
            wrote = WriteFile(file.get(), byteOrderMark, sizeof byteOrderMark, &written, nullptr);
        }
        if (!wrote || written != sizeof byteOrderMark)
            throw UserError(L"Failed to create " + copy);
    }
    copyName_ = copy;
}

void IniFile::Commit() {
    if (copyName_.empty())
        return;
    const std::wstring copy = std::exchange(copyName_, std::wstring());
    // The service's cached data first, then the system's, so the copy is whole on the disk
    // before it takes the file's place.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, copy.c_str());
    bool flushed = false;
    {
        // Closed again before the move, which it would otherwise block.
        const UniqueKernelHandle file(CreateFileW(copy.c_str(), GENERIC_WRITE,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        flushed = file && FlushFileBuffers(file.get());
    }
    if (!flushed || !MoveFileExW(copy.c_str(), fileName_.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(copy.c_str());
        throw UserError(L"Failed to replace " + fileName_);
    }
}

IniFile::RawValue IniFile::ReadRaw(const std::wstring& section, const std::wstring& key,
                                   const std::wstring& defaultText) const {
    // One character more than a whole value needs, so a cut value shows itself by its length.
    std::wstring buffer(MaxValueLength + 2, L'\0');
    const DWORD length =
        GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultText.c_str(), buffer.data(),
                                 static_cast<DWORD>(buffer.size()), Target().c_str());
    RawValue value;
    value.Cut = length > MaxValueLength;
    buffer.resize(value.Cut ? MaxValueLength : length);
    value.Text = std::move(buffer);
    return value;
}

std::optional<std::wstring> IniFile::ReadWhole(const std::wstring& section,
                                               const std::wstring& key) const {
    RawValue value = ReadRaw(section, key, L"");
    if (value.Cut || value.Text.empty())
        return std::nullopt;
    return std::move(value.Text);
}

std::wstring IniFile::ReadString(const std::wstring& section, const std::wstring& key,
                                 const std::wstring& defaultValue) const {
    return ReadRaw(section, key, defaultValue).Text;
}

std::int32_t IniFile::ReadInteger(const std::wstring& section, const std::wstring& key,
                                  std::int32_t defaultValue) const {
    const auto text = ReadWhole(section, key);
    return text ? ParseIntegerText(*text).value_or(defaultValue) : defaultValue;
}

bool IniFile::ReadBool(const std::wstring& section, const std::wstring& key,
                       bool defaultValue) const {
    const auto text = ReadWhole(section, key);
    return text ? ParseBooleanText(*text).value_or(defaultValue) : defaultValue;
}

TDateTime IniFile::ReadDate(const std::wstring& section, const std::wstring& key,
                            TDateTime defaultValue) const {
    const auto text = ReadWhole(section, key);
    return text ? TextToDate(*text, regional_, currentYear_).value_or(defaultValue) : defaultValue;
}

TDateTime IniFile::ReadTime(const std::wstring& section, const std::wstring& key,
                            TDateTime defaultValue) const {
    const auto text = ReadWhole(section, key);
    return text ? TextToTime(*text, regional_).value_or(defaultValue) : defaultValue;
}

void IniFile::WriteString(const std::wstring& section, const std::wstring& key,
                          const std::wstring& value) {
    // A line break would end the value and start a line of its own in the file.
    if (value.find_first_of(L"\r\n") != std::wstring::npos || value.find(L'\0') != value.npos)
        throw UserError(L"The value of '" + key + L"' cannot be stored");
    if (copyName_.empty())
        MakeCopy();
    if (!WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), copyName_.c_str()))
        throw UserError(L"Failed to write '" + key + L"' to " + fileName_);
}

void IniFile::WriteInteger(const std::wstring& section, const std::wstring& key,
                           std::int64_t value) {
    WriteString(section, key, IntegerToText(value));
}

void IniFile::WriteBool(const std::wstring& section, const std::wstring& key, bool value) {
    WriteString(section, key, BooleanToText(value));
}

void IniFile::WriteDate(const std::wstring& section, const std::wstring& key, TDateTime value) {
    WriteString(section, key, DateToText(value, regional_));
}

void IniFile::WriteTime(const std::wstring& section, const std::wstring& key, TDateTime value) {
    WriteString(section, key, TimeToText(value, regional_));
}

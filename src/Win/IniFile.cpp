#include "IniFile.h"

#include "Handles.h"
#include "RegionalText.h"
#include "SettingsValues.h"
#include "UserError.h"

#include <windows.h>

#include <string_view>
#include <utility>
#include <vector>

namespace {

// Another program holding the file is waited for this long, in all, before a load or a save
// gives up.
constexpr int HeldFilePauses = 20;
constexpr unsigned HeldFilePauseMs = 100;

bool HeldByAnother(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The file a link leads to, so the link survives the replacement; the name itself for a plain
// or missing file.
std::wstring FollowLinks(const std::wstring& path) {
    const UniqueKernelHandle file(
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file)
        return path;
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(
        file.get(), final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    if (length >= final.size()) {
        final.resize(length);
        length = GetFinalPathNameByHandleW(file.get(), final.data(),
                                           static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    }
    if (length == 0 || length >= final.size())
        return path;
    final.resize(length);
    constexpr std::wstring_view unc = L"\\\\?\\UNC\\";
    constexpr std::wstring_view local = L"\\\\?\\";
    if (final.starts_with(unc))
        return L"\\\\" + final.substr(unc.size());
    if (final.starts_with(local))
        return final.substr(local.size());
    return final;
}

// More than one name for the same file: replacing one name would cut it off from the others.
bool HasOtherNames(const std::wstring& path) {
    const UniqueKernelHandle file(
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    return file && GetFileInformationByHandle(file.get(), &info) && info.nNumberOfLinks > 1;
}

// The attributes a user sets (hidden, system, archive, not indexed) and the access list of
// `from`, given to `to`; nothing where `from` is missing.
void CarryOver(const std::wstring& from, const std::wstring& to) {
    const DWORD attributes = GetFileAttributesW(from.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    SetFileAttributesW(to.c_str(), (attributes & kept) | FILE_ATTRIBUTE_NORMAL);
    DWORD size = 0;
    GetFileSecurityW(from.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    if (size == 0)
        return;
    std::vector<unsigned char> descriptor(size);
    if (GetFileSecurityW(from.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size))
        SetFileSecurityW(to.c_str(), DACL_SECURITY_INFORMATION, descriptor.data());
}

void ClearReadOnly(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

void RemoveFile(const std::wstring& path) {
    ClearReadOnly(path);
    DeleteFileW(path.c_str());
}

// Writes the copy's bytes over the file itself, keeping every name it has.
bool Rewrite(const std::wstring& file, const std::wstring& copy) {
    std::string bytes;
    {
        const UniqueKernelHandle in(CreateFileW(copy.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                                nullptr));
        LARGE_INTEGER size{};
        if (!in || !GetFileSizeEx(in.get(), &size) || size.QuadPart > LONGLONG{64} * 1024 * 1024)
            return false;
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD read = 0;
        if (!ReadFile(in.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
            read != bytes.size())
            return false;
    }
    const UniqueKernelHandle out(CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return out &&
           WriteFile(out.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) &&
           written == bytes.size() && SetEndOfFile(out.get()) && FlushFileBuffers(out.get());
}

} // namespace

IniFile::IniFile(std::wstring fileName, const RegionalSettings& regional, int currentYear,
                 Pause pause)
    : fileName_(std::move(fileName)), regional_(regional), currentYear_(currentYear),
      pause_(pause ? std::move(pause) : Pause([](unsigned ms) { Sleep(ms); })) {}

IniFile::~IniFile() {
    // Not committed: the save failed or was given up, and the file stays as it was.
    Discard();
}

void IniFile::Discard() noexcept {
    if (!copyName_.empty())
        RemoveFile(std::exchange(copyName_, std::wstring()));
}

bool IniFile::Retried(const std::function<bool()>& step) const {
    for (int pauses = 0;; ++pauses) {
        if (step())
            return true;
        if (!HeldByAnother(GetLastError()) || pauses == HeldFilePauses)
            return false;
        pause_(HeldFilePauseMs);
    }
}

void IniFile::HoldForReading() {
    const bool readable = Retried([this] {
        held_.reset(CreateFileW(fileName_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        return static_cast<bool>(held_);
    });
    const DWORD error = GetLastError();
    if (!readable && error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
        throw UserError(L"The settings file cannot be read");
}

const std::wstring& IniFile::Target() const {
    return copyName_.empty() ? fileName_ : copyName_;
}

void IniFile::MakeCopy() {
    target_ = FollowLinks(fileName_);
    const DWORD attributes = GetFileAttributesW(target_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        throw UserError(target_ + L" is read-only");
    const std::wstring copy = target_ + L".saving";
    // A copy left by a save that was cut off is stale; it may carry the file's read-only mark.
    RemoveFile(copy);
    if (Retried([&] { return CopyFileW(target_.c_str(), copy.c_str(), FALSE) != FALSE; })) {
        copyName_ = copy;
        // The copy takes the file's attributes, and a read-only one could be neither written
        // nor removed.
        ClearReadOnly(copy);
        return;
    }
    if (GetLastError() != ERROR_FILE_NOT_FOUND)
        throw UserError(L"Failed to copy " + target_);
    static constexpr unsigned char byteOrderMark[] = {0xFF, 0xFE};
    DWORD written = 0;
    BOOL wrote = FALSE;
    {
        const UniqueKernelHandle file(CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr,
                                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            throw UserError(L"Failed to create " + copy);
        copyName_ = copy;
        wrote = WriteFile(file.get(), byteOrderMark, sizeof byteOrderMark, &written, nullptr);
    }
    if (!wrote || written != sizeof byteOrderMark)
        throw UserError(L"Failed to create " + copy);
}

bool IniFile::Publish() const {
    // Written in place, not replaced: the other names keep seeing the settings.
    if (Exists(target_) && HasOtherNames(target_))
        return Rewrite(target_, copyName_);
    // The file's own attributes and access list go with the copy, which then takes its place
    // in one rename. (ReplaceFileW would carry them too, but where it moves the file away
    // before moving the copy in, as Wine's does, a kill between leaves no file at all.)
    CarryOver(target_, copyName_);
    // A file another program holds without letting it be replaced waits, as Windows refuses the
    // rename then and Wine would not.
    if (Exists(target_) &&
        !UniqueKernelHandle(CreateFileW(
            target_.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)))
        return false;
    return MoveFileExW(copyName_.c_str(), target_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

void IniFile::Commit() {
    if (copyName_.empty())
        return;
    // The service's cached data first, then the system's, so the copy is whole on the disk
    // before it takes the file's place.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, copyName_.c_str());
    bool flushed = false;
    {
        // Closed again before the move, which it would otherwise block.
        const UniqueKernelHandle file(CreateFileW(copyName_.c_str(), GENERIC_WRITE,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        flushed = file && FlushFileBuffers(file.get());
    }
    // A file held by a backup or sync tool is waited for, as at loading.
    if (!flushed || !Retried([this] { return Publish(); })) {
        Discard();
        throw UserError(L"Failed to replace " + fileName_);
    }
    // The copy is the file now, or was written into it.
    if (Exists(copyName_))
        RemoveFile(copyName_);
    copyName_.clear();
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

void IniFile::DeleteKey(const std::wstring& section, const std::wstring& key) {
    if (copyName_.empty())
        MakeCopy();
    if (!WritePrivateProfileStringW(section.c_str(), key.c_str(), nullptr, copyName_.c_str()))
        throw UserError(L"Failed to remove '" + key + L"' from " + fileName_);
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

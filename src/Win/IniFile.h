#pragma once
// One settings file, read and written key by key through the profile-file service. Opening
// touches nothing on disk. Writes go to a copy beside the file, which Commit, or releasing the
// object, flushes and puts in the file's place in one step: a program killed or a computer
// switched off at any moment leaves the old file or the new one, whole.
#include "DateTime.h"
#include "RegionalSettings.h"

#include <cstdint>
#include <optional>
#include <string>

class IniFile {
public:
    // Dates and times are written and read in the given regional formats; a date of two numbers
    // falls in currentYear.
    IniFile(std::wstring fileName, const RegionalSettings& regional, int currentYear);
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
    ~IniFile();

    [[nodiscard]] const std::wstring& FileName() const { return fileName_; }

    // Whether the file is there but cannot be opened for reading now, as when another program
    // holds it open for itself. The profile-file service would read such a file as missing.
    [[nodiscard]] bool ExistsButIsUnreadable() const;

    // Reads never fail: a missing file, section or key, or text that does not convert, gives
    // the default. A key present with an empty value reads as empty text.
    [[nodiscard]] std::wstring ReadString(const std::wstring& section, const std::wstring& key,
                                          const std::wstring& defaultValue) const;
    [[nodiscard]] std::int32_t ReadInteger(const std::wstring& section, const std::wstring& key,
                                           std::int32_t defaultValue) const;
    [[nodiscard]] bool ReadBool(const std::wstring& section, const std::wstring& key,
                                bool defaultValue) const;
    // Only the date part, or only the time of day, of the stored text.
    [[nodiscard]] TDateTime ReadDate(const std::wstring& section, const std::wstring& key,
                                     TDateTime defaultValue) const;
    [[nodiscard]] TDateTime ReadTime(const std::wstring& section, const std::wstring& key,
                                     TDateTime defaultValue) const;

    // Writes throw UserError when the service refuses the value.
    void WriteString(const std::wstring& section, const std::wstring& key,
                     const std::wstring& value);
    void WriteInteger(const std::wstring& section, const std::wstring& key, std::int64_t value);
    void WriteBool(const std::wstring& section, const std::wstring& key, bool value);
    // The date part only, or the time of day only.
    void WriteDate(const std::wstring& section, const std::wstring& key, TDateTime value);
    void WriteTime(const std::wstring& section, const std::wstring& key, TDateTime value);

    // Puts what was written in the file's place; throws UserError when that fails. Releasing
    // the object does the same for writes not yet committed, without reporting.
    void Commit();

    // The longest value text that reads back whole; longer text is cut to it.
    static constexpr std::size_t MaxValueLength = 2047;

private:
    // The value text with the service's default for a missing key, and whether it was longer
    // than MaxValueLength (then cut).
    struct RawValue {
        std::wstring Text;
        bool Cut = false;
    };
    [[nodiscard]] RawValue ReadRaw(const std::wstring& section, const std::wstring& key,
                                   const std::wstring& defaultText) const;
    // A value to convert: empty where missing, unreadable or cut, since a cut number or date
    // would read as another value.
    [[nodiscard]] std::optional<std::wstring> ReadWhole(const std::wstring& section,
                                                        const std::wstring& key) const;
    // Where reads and writes go: the copy once a write has made it, else the file itself.
    [[nodiscard]] const std::wstring& Target() const;
    // Makes the copy of the file beside it, or a new empty file where there is none. A file
    // made by us holds UTF-16, so regional letters outside the ANSI code page survive.
    void MakeCopy();

    std::wstring fileName_;
    std::wstring copyName_; // empty while nothing was written since the last commit
    RegionalSettings regional_;
    int currentYear_;
};

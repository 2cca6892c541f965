#pragma once
// One settings file, read and written key by key through the profile-file service. Opening
// touches nothing on disk; releasing the object flushes the service's cached data of the file.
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
    // A file made by us holds UTF-16, so regional letters outside the ANSI code page survive.
    void CreateUnicodeFileIfMissing() const;

    std::wstring fileName_;
    RegionalSettings regional_;
    int currentYear_;
};

#pragma once
// One settings file, read and written key by key through the profile-file service. Opening
// touches nothing on disk. A save is a transaction: writes go to a copy beside the file, and only
// Commit flushes it and puts it in the file's place in one step, so a program killed or a
// computer switched off at any moment leaves the old file or the new one, whole; releasing the
// object without a commit discards the copy and leaves the file as it was.
#include "DateTime.h"
#include "Handles.h"
#include "RegionalSettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class IniFile {
public:
    // Waits the given milliseconds while another program holds the file.
    using Pause = std::function<void(unsigned)>;

    // Dates and times are written and read in the given regional formats; a date of two numbers
    // falls in currentYear. Without a pause the thread sleeps.
    IniFile(std::wstring fileName, const RegionalSettings& regional, int currentYear,
            Pause pause = {});
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
    ~IniFile();

    [[nodiscard]] const std::wstring& FileName() const { return fileName_; }

    // Keeps the file open for reading until the object goes, so no program can take it for
    // itself halfway through a load and leave the later values at their defaults. A file held
    // by another program (backup and sync tools do this) is waited for a while; throws UserError
    // when it stays held, since the profile-file service would read it as missing. A missing
    // file is not held.
    void HoldForReading();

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

    // Writes throw UserError when the service refuses the value; a read-only file refuses the
    // first write.
    void WriteString(const std::wstring& section, const std::wstring& key,
                     const std::wstring& value);
    void WriteInteger(const std::wstring& section, const std::wstring& key, std::int64_t value);
    void WriteBool(const std::wstring& section, const std::wstring& key, bool value);
    void DeleteKey(const std::wstring& section, const std::wstring& key);
    // The date part only, or the time of day only.
    void WriteDate(const std::wstring& section, const std::wstring& key, TDateTime value);
    void WriteTime(const std::wstring& section, const std::wstring& key, TDateTime value);

    // Puts what was written in the file's place in one step; throws UserError when that fails,
    // and the file then stays as it was. The file keeps its attributes and access list, and a
    // link keeps pointing where it did: the file it names is the one replaced, and a file with
    // other names (a hard link) is rewritten in place.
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
    // Makes the copy beside the file a link names, or a new empty file where there is none. A
    // file made by us holds UTF-16, so regional letters outside the ANSI code page survive.
    void MakeCopy();
    // Puts the flushed copy in the file's place; false with the system's error when it fails.
    [[nodiscard]] bool Publish() const;
    // Runs `step` again while another program holds the file, for as long as a load waits.
    [[nodiscard]] bool Retried(const std::function<bool()>& step) const;
    void Discard() noexcept;

    std::wstring fileName_;
    // The file the name leads to, links followed; set with the copy.
    std::wstring target_;
    std::wstring copyName_; // empty while nothing was written since the last commit
    RegionalSettings regional_;
    int currentYear_;
    Pause pause_;
    UniqueKernelHandle held_;
};

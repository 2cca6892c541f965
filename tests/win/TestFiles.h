#pragma once
// Files for tests that read and write real files: a folder of the test's own, bytes in and out,
// and the few dates the tests name.
#include "DateTime.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

inline constexpr int ThisYear = 2026;

inline TDateTime Date(int year, int month, int day) {
    return *TryEncodeDate(year, month, day);
}

inline TDateTime Time(int hour, int minute, int second) {
    return *TryEncodeTime(hour, minute, second, 0);
}

inline std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// A folder of the test's own, removed at the end.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        path_ = fs::temp_directory_path() /
                (L"zelvora-settings-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(++counter));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    [[nodiscard]] const fs::path& Path() const { return path_; }
    [[nodiscard]] std::wstring File(const wchar_t* name) const { return (path_ / name).wstring(); }

private:
    fs::path path_;
};

inline std::string FileBytes(const std::wstring& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The file's text, decoded from UTF-16 when it starts with the byte-order mark.
inline std::wstring FileText(const std::wstring& path) {
    const std::string bytes = FileBytes(path);
    std::wstring text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8);
    } else {
        for (const char c : bytes)
            text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return text;
}

// Redirected text in a code page: what reaches the file, byte for byte.
#include "CodePageText.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Written(UINT codePage, const std::wstring& text) {
    const TempFolder folder;
    const std::wstring path = folder.File(L"redirected.txt");
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "(no file)";
    const bool all = WriteInCodePage(file, codePage, text.data(), static_cast<DWORD>(text.size()));
    CloseHandle(file);
    return all ? FileBytes(path) : "(not all written)";
}

} // namespace

TEST(CodePageText, EachCodePageWritesItsOwnBytesAndItsDefaultCharacterForTheRest) {
    const struct {
        UINT codePage;
        const wchar_t* text;
        const char* bytes;
    } cases[] = {
        {1252, L"caf\u00E9.exe\r\n", "caf\xE9.exe\r\n"},
        {437, L"caf\u00E9.exe", "caf\x82.exe"},
        {65001, L"caf\u00E9 \u0436", "caf\xC3\xA9 \xD0\xB6"},
        // Lacking in 1252: its default character, not a look-alike ("a" for a-macron).
        {1252, L"\u0436 \u0101", "? ?"},
        // No such code page here: UTF-8 rather than nothing.
        {12345, L"caf\u00E9", "caf\xC3\xA9"},
        {1252, L"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(Written(c.codePage, c.text), c.bytes);
    }
}

TEST(CodePageText, LongTextKeepsEveryCharacterAcrossItsPieces) {
    // A character of two UTF-16 units where a piece of the text ends.
    for (const std::size_t before : {510u, 511u, 512u, 1023u, 5000u}) {
        SCOPED_TRACE(before);
        const std::wstring text = std::wstring(before, L'a') + L"\U0001F600" + L"\u00E9";
        const std::string bytes = Written(CP_UTF8, text);
        EXPECT_EQ(bytes, std::string(before, 'a') + "\xF0\x9F\x98\x80\xC3\xA9");
    }
}

// The program a "run first" line names, and the one argument "/first" reads by Windows' rules.
#include "CommandLine.h"
#include "ProgramLine.h"

#include <gtest/gtest.h>

// A line is read only when its first argument is a full path: a drive with a backslash or slash,
// or a share. The folder keeps its trailing separator, surrounding blanks are dropped, and the
// arguments keep their own quotes.
TEST(ProgramLine, TheFirstArgumentIsTheProgramByItsFullPath) {
    const struct {
        const wchar_t* line;
        const wchar_t* program; // null: refused
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* arguments;
    } cases[] = {
        {L"C:\\Tools\\backup.exe", L"C:\\Tools\\backup.exe", L"C:\\Tools\\", L"backup.exe", L""},
        {L"  c:/tools/b.cmd  /quiet /log x", L"c:/tools/b.cmd", L"c:/tools/", L"b.cmd",
         L"/quiet /log x"},
        {L"\"C:\\My Tools\\b.exe\" /q \"a b\"", L"C:\\My Tools\\b.exe", L"C:\\My Tools\\", L"b.exe",
         L"/q \"a b\""},
        {L"\\\\srv\\share\\job.exe x", L"\\\\srv\\share\\job.exe", L"\\\\srv\\share\\", L"job.exe",
         L"x"},
        {L"\"D:\\b.exe\"", L"D:\\b.exe", L"D:\\", L"b.exe", L""},
        // A bare name or a relative path would be searched for; the drive's current folder too.
        {L"backup.exe", nullptr, nullptr, nullptr, nullptr},
        {L"bin\\backup.exe", nullptr, nullptr, nullptr, nullptr},
        {L"C:backup.exe", nullptr, nullptr, nullptr, nullptr},
        {L"\\backup.exe", nullptr, nullptr, nullptr, nullptr},
        {L"\\\\\\x.exe", nullptr, nullptr, nullptr, nullptr},
        // A folder, an unclosed or glued quote, nothing at all.
        {L"C:\\Tools\\", nullptr, nullptr, nullptr, nullptr},
        {L"\"C:\\My Tools\\b.exe /q", nullptr, nullptr, nullptr, nullptr},
        {L"\"C:\\b.exe\"/q", nullptr, nullptr, nullptr, nullptr},
        {L"C:\\a\"b.exe", nullptr, nullptr, nullptr, nullptr},
        {L"", nullptr, nullptr, nullptr, nullptr},
        {L"   ", nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.line)));
        const auto read = ReadProgramLine(c.line);
        // Reading and refusing agree: each line is read exactly when ProgramLineRefusal gives no
        // reason.
        ASSERT_EQ(read.has_value(), c.program != nullptr);
        EXPECT_EQ(ProgramLineRefusal(c.line).has_value(), c.program == nullptr);
        if (!read)
            continue;
        // The whole path, its folder with the separator, its file name, and the arguments without
        // the blanks that follow the program.
        EXPECT_EQ(read->Program, c.program);
        EXPECT_EQ(read->Folder, c.folder);
        EXPECT_EQ(read->Name, c.name);
        EXPECT_EQ(read->Arguments, c.arguments);
        // Browse puts a program back in the same shape.
        EXPECT_EQ(ReadProgramLine(ProgramLineText(read->Program, read->Arguments))->Program,
                  read->Program);
    }
}

TEST(ProgramLine, LinesTheSettingsCannotKeepAreRefused) {
    EXPECT_FALSE(ProgramLineRefusal(L"C:\\" + std::wstring(MaxProgramLineLength - 3, L'a')));
    EXPECT_TRUE(ProgramLineRefusal(L"C:\\" + std::wstring(MaxProgramLineLength - 2, L'a')));
    EXPECT_TRUE(ProgramLineRefusal(L"C:\\b.exe\r\n/q"));
    EXPECT_FALSE(ProgramLineRefusal(L"C:\\b.exe\t/q"));
}

// Only a path with a blank is quoted, and a single blank joins the arguments; with no arguments no
// blank is added.
TEST(ProgramLine, BrowseQuotesAPathWithBlanks) {
    EXPECT_EQ(ProgramLineText(L"C:\\Tools\\b.exe", L""), L"C:\\Tools\\b.exe");
    EXPECT_EQ(ProgramLineText(L"C:\\My Tools\\b.exe", L"/q"), L"\"C:\\My Tools\\b.exe\" /q");
}

// Backslashes count only before a quote. An even number halves and the quote opens or closes; an
// odd number halves and the quote is literal. A doubled quote inside quotes is one quote, an
// unclosed quote runs to the end, and the rest starts at the blank after the argument.
TEST(WindowsArgument, QuotesAndBackslashesAsWindowsReadsThem) {
    const struct {
        const wchar_t* text;
        const wchar_t* argument; // null: none
        const wchar_t* rest;
    } cases[] = {
        {L"  plain rest", L"plain", L" rest"},
        {L"\"a b\" c", L"a b", L" c"},
        {L"\"\\\"C:\\My Tools\\b.exe\\\" /q\"", L"\"C:\\My Tools\\b.exe\" /q", L""},
        {L"C:\\dir\\ x", L"C:\\dir\\", L" x"},
        {L"\"C:\\dir\\\\\"", L"C:\\dir\\", L""},
        {L"a\\\\\\\"b", L"a\\\"b", L""},
        {L"\"a\"\"b\"", L"a\"b", L""},
        {L"\"unclosed text", L"unclosed text", L""},
        {L"\"\"", L"", L""},
        {L"   ", nullptr, nullptr},
        {L"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        std::wstring_view rest;
        const auto argument = ReadWindowsArgument(c.text, &rest);
        // Text of blanks alone, or nothing at all, holds no argument.
        ASSERT_EQ(argument.has_value(), c.argument != nullptr);
        if (!argument)
            continue;
        EXPECT_EQ(*argument, c.argument);
        EXPECT_EQ(rest, c.rest);
    }
}

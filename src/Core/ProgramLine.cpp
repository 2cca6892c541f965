/*
 * Reads the program out of a user's command line and judges whether the line can be kept.
 * ReadProgramLine takes the first argument, quoted or bare, and splits it into full path, folder,
 * name and the rest. ProgramLineRefusal checks length and control characters before that parse so
 * that it can name the reason. ProgramLineText builds a line back, quoting a program that holds
 * blanks.
 */
#include "ProgramLine.h"
#include "NumberText.h"

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// Accepts "C:\..." or a share such as "\\server..."; a third separator after the two leading ones
// is refused.
bool IsFullPath(std::wstring_view path) {
    const bool drive =
        path.size() >= 3 &&
        ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
        path[1] == L':' && IsSeparator(path[2]);
    const bool share =
        path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]);
    return drive || share;
}

} // namespace

std::optional<ProgramLine> ReadProgramLine(std::wstring_view line) {
    std::size_t at = 0;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    std::wstring_view program;
    std::size_t end = at;
    if (at < line.size() && line[at] == L'"') {
        const std::size_t close = line.find(L'"', at + 1);
        // An opening quote without a closing one makes the line unreadable.
        if (close == std::wstring_view::npos)
            return std::nullopt;
        program = line.substr(at + 1, close - at - 1);
        // The arguments start after a blank, never glued to the quote.
        if (close + 1 < line.size() && !IsBlank(line[close + 1]))
            return std::nullopt;
        end = close + 1;
    } else {
        while (end < line.size() && !IsBlank(line[end]) && line[end] != L'"')
            ++end;
        // A quote inside an unquoted program, as in C:\a"b, is refused.
        if (end < line.size() && line[end] == L'"')
            return std::nullopt;
        program = line.substr(at, end - at);
    }
    // IsFullPath needs at least three characters, so back() never sees an empty program; a
    // trailing separator would leave no file name.
    if (!IsFullPath(program) || IsSeparator(program.back()))
        return std::nullopt;
    while (end < line.size() && IsBlank(line[end]))
        ++end;
    // IsFullPath guarantees a separator, so `slash` is always found and slash + 1 stays within the
    // path.
    const std::size_t slash = program.find_last_of(L"\\/");
    return ProgramLine{std::wstring(program), std::wstring(program.substr(0, slash + 1)),
                       std::wstring(program.substr(slash + 1)), std::wstring(line.substr(end))};
}

std::wstring ProgramLineText(const std::wstring& program, const std::wstring& arguments) {
    std::wstring line =
        program.find_first_of(L" \t") != std::wstring::npos ? L'"' + program + L'"' : program;
    if (!arguments.empty())
        line += L' ' + arguments;
    return line;
}

std::optional<std::wstring> ProgramLineRefusal(std::wstring_view line) {
    if (line.size() > MaxProgramLineLength)
        return L"The program to run first is longer than " + DecimalText(MaxProgramLineLength) +
               L" characters";
    for (const wchar_t c : line) {
        // Tab is the only character below a space that is allowed, since it counts as a blank.
        if (c < L' ' && c != L'\t')
            return std::wstring(
                L"The program to run first holds a line break or control character");
    }
    if (!ReadProgramLine(line))
        return std::wstring(L"The program to run first must start with its full path, in double "
                            L"quotes where it holds blanks (\"C:\\Tools\\backup.exe\" /quiet)");
    return std::nullopt;
}

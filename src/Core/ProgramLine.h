#pragma once
// A command line to run before an action: the program it names and where that program lives.
// The line is the user's own and runs as given; only its program is read out of it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Longer lines do not fit the settings file's values.
inline constexpr std::size_t MaxProgramLineLength = 2047;
// How long the action waits for the program, in minutes.
inline constexpr int DefaultRunFirstMinutes = 5;
inline constexpr int MaxRunFirstMinutes = 1440;

struct ProgramLine {
    // The program's full path, as the line gives it.
    std::wstring Program;
    // Its folder, with the closing backslash: the folder it runs in.
    std::wstring Folder;
    // Its file name, for the tray hint and messages.
    std::wstring Name;
    // What follows the program, blanks before it left out.
    std::wstring Arguments;
};

// The line's first argument, in double quotes where it holds blanks. Empty when there is none,
// or it is no full path (a drive's or a share's): a bare name would be searched for in folders
// the user did not choose.
[[nodiscard]] std::optional<ProgramLine> ReadProgramLine(std::wstring_view commandLine);

// Why a line is refused, for the window and the command line; empty when it can run.
[[nodiscard]] std::optional<std::wstring> ProgramLineRefusal(std::wstring_view commandLine);

// A command line of `program`, in quotes where it holds blanks, and `arguments` after a blank.
[[nodiscard]] std::wstring ProgramLineText(const std::wstring& program,
                                           const std::wstring& arguments);

#pragma once
#include <string>
#include <string_view>
#include <vector>

// The first argument of a command line (after the program name): white space up to and including
// the blank separates outside double quotes; quotes group and are removed.
[[nodiscard]] std::wstring FirstArgument(std::wstring_view commandLine);
// Whether the first argument, upper-cased in a to z only, is "/AUTO".
[[nodiscard]] bool IsAutoStart(std::wstring_view commandLine);
// Every argument after the program name, split as FirstArgument splits.
[[nodiscard]] std::vector<std::wstring> CommandArguments(std::wstring_view commandLine);

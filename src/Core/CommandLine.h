#pragma once
#include <optional>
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
// The text after the first `count` arguments, the program name counted, as it stands.
[[nodiscard]] std::wstring_view TextAfterArguments(std::wstring_view commandLine,
                                                   std::size_t count);
// The first argument of `text` by the rules of Windows' own argument parsing, which shells and
// scripting languages quote for: quotes group, \" is a quote, backslashes before a quote are
// halved. `rest` gets what follows it. Empty when `text` holds only blanks.
[[nodiscard]] std::optional<std::wstring> ReadWindowsArgument(std::wstring_view text,
                                                              std::wstring_view* rest);

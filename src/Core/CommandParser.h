#pragma once
// The command line for scripts: switches are case-insensitive, and '-' may stand for '/'.
#include "ScriptCommand.h"

#include <string>
#include <string_view>
#include <variant>

// A bad argument; the message names it.
struct CommandLineError {
    std::wstring Message;
    bool operator==(const CommandLineError&) const = default;
};

// The whole process command line, program name first. No argument is a plain start and a first
// argument that IsAutoStart takes is "/AUTO", whatever follows it; anything else is a command of
// the usage text or an error.
[[nodiscard]] std::variant<TScriptCommand, CommandLineError>
ParseCommandLine(std::wstring_view commandLine);

// The text /? shows, and what follows the message of a bad argument.
[[nodiscard]] std::wstring UsageText();
// The message of a bad argument, a blank line and the usage text.
[[nodiscard]] std::wstring BadArgumentsText(const CommandLineError& error);

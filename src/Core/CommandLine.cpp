/*
 * Splits command lines in two ways. SplitArguments follows the run time's simple rules and backs
 * FirstArgument, IsAutoStart, CommandArguments and TextAfterArguments. ReadWindowsArgument follows
 * Windows' quote and backslash rules and reads one argument of raw text. A caller can therefore
 * take split arguments up to a point and read the rest of the same line by the other rules.
 */
#include "CommandLine.h"

#include <algorithm>
#include <limits>

namespace {

// Splits like the run time's ParamStr: characters up to and including the blank separate.
// `end` is where the last argument taken ends.
std::vector<std::wstring> SplitArguments(std::wstring_view s, std::size_t wanted,
                                         std::size_t* end = nullptr) {
    std::vector<std::wstring> args;
    std::size_t i = 0;
    while (args.size() < wanted) {
        // Any character up to and including the blank separates, tabs and line breaks included;
        // inside quotes they join. Example: prog "a b"c d gives prog, a bc and d.
        while (i < s.size() && s[i] <= L' ')
            ++i;
        if (i >= s.size())
            break;
        std::wstring arg;
        bool quoted = false;
        while (i < s.size() && (quoted || s[i] > L' ')) {
            if (s[i] == L'"')
                quoted = !quoted;
            else
                arg += s[i];
            ++i;
        }
        args.push_back(std::move(arg));
    }
    // When fewer than `wanted` arguments were found, i has already reached the end of s.
    if (end)
        *end = i;
    return args;
}

} // namespace

std::wstring FirstArgument(std::wstring_view commandLine) {
    const auto args = SplitArguments(commandLine, 2);
    return args.size() >= 2 ? args[1] : std::wstring();
}

bool IsAutoStart(std::wstring_view commandLine) {
    std::wstring first = FirstArgument(commandLine);
    for (auto& c : first) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return first == L"/AUTO";
}

std::vector<std::wstring> CommandArguments(std::wstring_view commandLine) {
    auto args = SplitArguments(commandLine, std::numeric_limits<std::size_t>::max());
    // Drops the program name; an empty line gives no arguments.
    if (!args.empty())
        args.erase(args.begin());
    return args;
}

std::wstring_view TextAfterArguments(std::wstring_view commandLine, std::size_t count) {
    std::size_t end = 0;
    SplitArguments(commandLine, count, &end);
    return commandLine.substr(std::min(end, commandLine.size()));
}

std::optional<std::wstring> ReadWindowsArgument(std::wstring_view text, std::wstring_view* rest) {
    std::size_t i = 0;
    // Only space and tab separate here, unlike in SplitArguments.
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    if (i >= text.size())
        return std::nullopt;
    std::wstring arg;
    bool quoted = false;
    while (i < text.size() && (quoted || (text[i] != L' ' && text[i] != L'\t'))) {
        if (text[i] == L'\\') {
            std::size_t slashes = 0;
            while (i < text.size() && text[i] == L'\\') {
                ++slashes;
                ++i;
            }
            // Backslashes before a quote come in pairs, an odd one escaping the quote.
            if (i < text.size() && text[i] == L'"') {
                // Example: three backslashes then a quote give one backslash and a literal quote.
                // Two backslashes give one backslash, and the quote is left to toggle quoting on
                // the next pass.
                arg.append(slashes / 2, L'\\');
                if (slashes % 2 == 1) {
                    arg += L'"';
                    ++i;
                }
            } else {
                arg.append(slashes, L'\\');
            }
            continue;
        }
        if (text[i] == L'"') {
            // Two quotes within quotes stand for one.
            if (quoted && i + 1 < text.size() && text[i + 1] == L'"') {
                arg += L'"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        arg += text[i++];
    }
    // rest starts at the separator after the argument, or is empty at the end of text.
    if (rest)
        *rest = text.substr(i);
    return arg;
}

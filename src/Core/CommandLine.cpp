#include "CommandLine.h"

#include <limits>

namespace {

// Splits like the run time's ParamStr: characters up to and including the blank separate.
std::vector<std::wstring> SplitArguments(std::wstring_view s, std::size_t wanted) {
    std::vector<std::wstring> args;
    std::size_t i = 0;
    while (args.size() < wanted) {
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
    if (!args.empty())
        args.erase(args.begin());
    return args;
}

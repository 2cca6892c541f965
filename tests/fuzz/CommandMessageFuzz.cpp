// The message from a later start, decoded exactly as the running copy decodes it, and the reply
// as the later start decodes it: whatever is taken is what its encoder writes for that value, byte
// for byte, so no byte is ignored or read two ways; and a taken command is one the command line
// can give.
#include "CommandMessage.h"
#include "CommandParser.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace {

// One argument quoted by Windows' own rules, as "/first" reads it.
std::wstring WindowsQuoted(const std::wstring& text) {
    std::wstring out = L"\"";
    std::size_t slashes = 0;
    for (const wchar_t ch : text) {
        if (ch == L'\\') {
            ++slashes;
            continue;
        }
        out.append(ch == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        out += ch;
        slashes = 0;
    }
    out.append(slashes * 2, L'\\');
    return out + L"\"";
}

// The command line that asks for `c`.
std::wstring CommandLineOf(const TScriptCommand& c) {
    const auto n = [](auto v) { return std::to_wstring(v); };
    const auto two = [](int v) { return (v < 10 ? L"0" : L"") + std::to_wstring(v); };
    std::wstring s = L"zelvora.exe ";
    switch (c.Verb) {
    case CommandVerb::Postpone:
        return s + L"/postpone " + n(c.Minutes);
    case CommandVerb::Cancel:
        return s + L"/cancel";
    case CommandVerb::Status:
        return s + L"/status";
    default:
        break;
    }
    const wchar_t* actions[] = {L"/shutdown", L"/restart", L"/standby", L"/hibernate"};
    s += c.Action < 4     ? actions[c.Action]
         : c.Action == 10 ? L"/lock"
         : c.Action == 11 ? L"/displayoff"
                          : L"/logoff";
    switch (c.When) {
    case WhenKind::Now:
        s += L" /now";
        break;
    case WhenKind::In:
        s += L" /in " + n(c.Minutes);
        break;
    case WhenKind::AtDate:
        s += L" /at " + std::wstring(c.Year < 1000 ? L"0" : L"") + (c.Year < 100 ? L"0" : L"") +
             two(c.Year) + L"-" + two(c.Month) + L"-" + two(c.Day) + L" " + two(c.Hour) + L":" +
             two(c.Minute);
        break;
    case WhenKind::AtTime:
        s += L" /at " + two(c.Hour) + L":" + two(c.Minute);
        break;
    case WhenKind::Closed:
        s += L" /closed \"" + (c.ProcessId ? n(c.ProcessId) : c.Program) + L"\"";
        if (c.WaitMinutes)
            s += L" /wait " + n(c.WaitMinutes);
        break;
    case WhenKind::CpuBelow:
        s += L" /cpu-below " + n(c.Threshold) + L" /for " + n(c.Minutes);
        break;
    case WhenKind::NetBelow:
        s += L" /net-below " + n(c.Threshold) + L" /for " + n(c.Minutes);
        break;
    case WhenKind::Away:
        s += L" /away " + n(c.Minutes);
        break;
    default:
        std::abort();
    }
    if (c.Graceful)
        s += L" /graceful";
    return c.First.empty() ? s : s + L" /first " + WindowsQuoted(c.First);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto command = DecodeCommandMessage(bytes)) {
        const auto again = EncodeCommandMessage(*command);
        if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()))
            std::abort();
        const auto parsed = ParseCommandLine(CommandLineOf(*command));
        if (!std::holds_alternative<TScriptCommand>(parsed) ||
            std::get<TScriptCommand>(parsed) != *command)
            std::abort();
    }
    if (const auto reply = DecodeCommandReply(bytes)) {
        const auto again = EncodeCommandReply(*reply);
        if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()))
            std::abort();
    }
    return 0;
}

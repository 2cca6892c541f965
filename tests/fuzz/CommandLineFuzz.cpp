// The command line: any text splits and parses without fault, a quoted first argument comes back
// whole, and every command the parser gives for the running copy travels in its message intact.
#include "CommandLine.h"
#include "CommandMessage.h"
#include "CommandParser.h"
#include "FuzzInput.h"

#include <cstdlib>

namespace {

// A rejected line must carry a message and a text ending in the usage; a parsed one is Start
// exactly when there are no arguments, AutoStart exactly when arguments begin with the auto-start
// switch, and a command sent to the running copy must survive encoding and decoding unchanged.
void CheckParsed(const std::wstring& commandLine) {
    const auto result = ParseCommandLine(commandLine);
    if (const auto* error = std::get_if<CommandLineError>(&result)) {
        if (error->Message.empty() || !BadArgumentsText(*error).ends_with(UsageText()))
            std::abort();
        return;
    }
    const auto& command = std::get<TScriptCommand>(result);
    const bool noArguments = CommandArguments(commandLine).empty();
    if ((command.Verb == CommandVerb::Start) != noArguments ||
        (command.Verb == CommandVerb::AutoStart) != (!noArguments && IsAutoStart(commandLine)))
        std::abort();
    if (TravelsToRunningCopy(command.Verb) &&
        DecodeCommandMessage(EncodeCommandMessage(command)) != command)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::wstring commandLine = input.Text();
    // The first argument must come back with every quote removed.
    const std::wstring first = FirstArgument(commandLine);
    if (first.find(L'"') != std::wstring::npos)
        std::abort();
    std::wstring upper = first;
    // Upper-cases ASCII letters only, so the compare with "/AUTO" ignores case just for those.
    for (wchar_t& c : upper) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    if (IsAutoStart(commandLine) != (upper == L"/AUTO"))
        std::abort();
    CheckParsed(commandLine);

    // A second input, freed of quotes and quoted after a quoted program path, must come back as
    // the first argument whole, spaces and all.
    std::wstring argument = input.Text();
    std::erase(argument, L'"');
    if (FirstArgument(L"\"C:\\Program Files\\p.exe\" \"" + argument + L"\" rest") != argument)
        std::abort();
    return 0;
}

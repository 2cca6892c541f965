// The command line: any text splits without fault, and a quoted first argument comes back whole.
#include "CommandLine.h"
#include "FuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::wstring commandLine = input.Text();
    const std::wstring first = FirstArgument(commandLine);
    if (first.find(L'"') != std::wstring::npos)
        std::abort();
    std::wstring upper = first;
    for (wchar_t& c : upper) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    if (IsAutoStart(commandLine) != (upper == L"/AUTO"))
        std::abort();

    std::wstring argument = input.Text();
    std::erase(argument, L'"');
    if (FirstArgument(L"\"C:\\Program Files\\p.exe\" \"" + argument + L"\" rest") != argument)
        std::abort();
    return 0;
}

// Integer, Boolean and flag-string values from the settings file: what reads writes back the
// same, and flags read back as built.
#include "FuzzInput.h"
#include "SettingsValues.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::wstring text = input.Text();
    for (const HexMark mark : {HexMark::DollarOr0x, HexMark::AlsoBareX}) {
        if (const auto value = ParseIntegerText(text, mark);
            value && ParseIntegerText(IntegerToText(*value), mark) != value)
            std::abort();
    }
    if (const auto on = ParseBooleanText(text); on && ParseBooleanText(BooleanToText(*on)) != on)
        std::abort();
    std::vector<bool> positions;
    for (std::size_t i = 0; i < text.size() + 2; ++i)
        positions.push_back(FlagAt(text, i));
    const std::wstring flags = BuildFlags(positions);
    for (std::size_t i = 0; i < positions.size() + 2; ++i) {
        if (FlagAt(flags, i) != FlagAt(text, i))
            std::abort();
    }
    return 0;
}

// The minutes field's text: any text gives a count from 1 to MaxMinutes or a refusal, and a count
// written reads back.
#include "DateTime.h"
#include "FuzzInput.h"
#include "SettingsValues.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::wstring text = input.Text();
    const std::optional<std::int64_t> minutes = TryMinutesFromText(text.c_str());
    if (!minutes)
        return 0;
    if (*minutes < 1 || *minutes > MaxMinutes ||
        TryMinutesFromText(IntegerToText(*minutes).c_str()) != minutes)
        std::abort();
    return 0;
}

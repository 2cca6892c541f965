// The minutes field's text: any text gives a number, and a number written reads back.
#include "DateTime.h"
#include "FuzzInput.h"
#include "SettingsValues.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::wstring text = input.Text();
    const std::int64_t minutes = MinutesFromText(text.c_str());
    if (MinutesFromText(IntegerToText(minutes).c_str()) != minutes)
        std::abort();
    return 0;
}

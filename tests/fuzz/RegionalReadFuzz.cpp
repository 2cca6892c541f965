// Dates and times typed or stored as text, read under any regional settings: no fault, and
// what reads is a day of the calendar or a time of day.
#include "RegionalFuzz.h"
#include "RegionalText.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const int currentYear = 1 + input.Word() % 9999;
    const RegionalSettings settings = fuzz::TakeSettings(input);
    const std::wstring text = input.Text();
    if (const auto date = TextToDate(text, settings, currentYear)) {
        const DateParts parts = DecodeDate(*date);
        if (*date != std::floor(*date) || parts.Year < 1 || parts.Year > 9999)
            std::abort();
    }
    if (const auto time = TextToTime(text, settings); time && (*time < 0 || *time >= 1))
        std::abort();
    return 0;
}

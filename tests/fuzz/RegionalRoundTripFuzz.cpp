// Whatever the regional settings, a date and a time of day written as text read back as the
// same day and second. The date is read in its own year, so that a two-digit year falls in
// its window.
#include "RegionalFuzz.h"
#include "RegionalText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

void Fail(const char* what, const std::wstring& text) {
    std::fprintf(stderr, "%s does not read back:", what);
    for (const wchar_t c : text)
        std::fprintf(stderr, " %04X", static_cast<unsigned>(c));
    std::fprintf(stderr, "\n");
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const int year = 1 + input.Word() % 9999;
    const int month = 1 + input.Byte() % 12;
    const int day = 1 + input.Byte() % 31;
    const int hour = input.Byte() % 24;
    const int minute = input.Byte() % 60;
    const int second = input.Byte() % 60;
    const RegionalSettings settings = fuzz::TakeSettings(input);
    const auto date = TryEncodeDate(year, month, day);
    if (!date)
        return 0;
    const std::wstring dateText = DateToText(*date, settings);
    if (TextToDate(dateText, settings, year) != date)
        Fail("date", dateText);
    const TDateTime time = *TryEncodeTime(hour, minute, second, 0);
    const std::wstring timeText = TimeToText(time, settings);
    const auto read = TextToTime(timeText, settings);
    if (!read || std::llround(*read * MSecsPerDay) != std::llround(time * MSecsPerDay))
        Fail("time", timeText);
    return 0;
}

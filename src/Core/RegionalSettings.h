#pragma once
// The user's regional date and time settings, captured once at start by the Windows layer.
#include <string>

struct RegionalSettings {
    // Short date picture as Windows gives it: d, dd, M, MM, y, yy, yyyy and literal text;
    // a '/' stands for DateSeparator.
    std::wstring ShortDateFormat = L"M/d/yyyy";
    std::wstring DateSeparator = L"/";
    std::wstring TimeSeparator = L":";
    std::wstring AmDesignator = L"AM";
    std::wstring PmDesignator = L"PM";
    bool TwelveHourClock = true;
    bool HourLeadingZero = false;
    bool DesignatorBeforeTime = false;
    std::wstring DecimalSeparator = L".";
};

// Settings as Windows reports them for a few locales, for tests.
namespace RegionalPresets {

inline RegionalSettings EnUs() {
    return {L"M/d/yyyy", L"/", L":", L"AM", L"PM", true, false, false, L"."};
}

inline RegionalSettings EnGb() {
    return {L"dd/MM/yyyy", L"/", L":", L"AM", L"PM", false, true, false, L"."};
}

inline RegionalSettings DeDe() {
    return {L"dd.MM.yyyy", L".", L":", L"", L"", false, true, false, L","};
}

inline RegionalSettings JaJp() {
    return {L"yyyy/MM/dd", L"/", L":", L"\u5348\u524D", L"\u5348\u5F8C", false, false, false, L"."};
}

inline RegionalSettings KoKr() {
    return {L"yyyy-MM-dd", L"-", L":", L"\uC624\uC804", L"\uC624\uD6C4", true, false, true, L"."};
}

// en-US with the two-digit-year short date that its region options offer.
inline RegionalSettings EnUsTwoDigitYear() {
    RegionalSettings s;
    s.ShortDateFormat = L"M/d/yy";
    return s;
}

} // namespace RegionalPresets

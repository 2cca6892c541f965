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
    // For display only: the long time picture, and the locale whose names a picture's month
    // and day names take (the user's own where empty).
    std::wstring LongTimeFormat = L"h:mm:ss tt";
    std::wstring LocaleName;
};

// Settings as Windows reports them for a few locales, for tests.
namespace RegionalPresets {

inline RegionalSettings EnUs() {
    return {L"M/d/yyyy", L"/",  L":", L"AM",         L"PM",   true,
            false,       false, L".", L"h:mm:ss tt", L"en-US"};
}

inline RegionalSettings EnGb() {
    return {L"dd/MM/yyyy", L"/",  L":", L"AM",       L"PM",   false,
            true,          false, L".", L"HH:mm:ss", L"en-GB"};
}

inline RegionalSettings DeDe() {
    return {L"dd.MM.yyyy", L".", L":", L"", L"", false, true, false, L",", L"HH:mm:ss", L"de-DE"};
}

inline RegionalSettings JaJp() {
    return {L"yyyy/MM/dd", L"/",  L":", L"\u5348\u524D", L"\u5348\u5F8C", false,
            false,         false, L".", L"H:mm:ss",      L"ja-JP"};
}

inline RegionalSettings KoKr() {
    return {L"yyyy-MM-dd", L"-", L":", L"\uC624\uC804", L"\uC624\uD6C4", true,
            false,         true, L".", L"tt h:mm:ss",   L"ko-KR"};
}

// en-US with the two-digit-year short date that its region options offer.
inline RegionalSettings EnUsTwoDigitYear() {
    RegionalSettings s;
    s.ShortDateFormat = L"M/d/yy";
    return s;
}

} // namespace RegionalPresets

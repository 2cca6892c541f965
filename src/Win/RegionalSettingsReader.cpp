/*
 * Turns locale entries into RegionalSettings, letting the short-date and time pictures take
 * precedence over the separate entries, and reads those entries from Windows by locale name.
 */
#include "RegionalSettingsReader.h"

#include "RegionalTextPicture.h"

RegionalSettings RegionalSettingsFrom(const LocaleInfoLookup& lookup) {
    RegionalSettings s;
    if (auto separator = lookup(LOCALE_SDATE); separator && !separator->empty())
        s.DateSeparator = *separator;
    if (auto separator = lookup(LOCALE_STIME); separator && !separator->empty())
        s.TimeSeparator = *separator;
    if (auto picture = lookup(LOCALE_SSHORTDATE); picture && !picture->empty())
        ApplyShortDatePicture(s, *picture);
    const auto timePicture = lookup(LOCALE_STIMEFORMAT);
    // The separate clock entries are used only when the time picture is missing or
    // ApplyLongTimePicture reports that it could not tell.
    if (!timePicture || !ApplyLongTimePicture(s, *timePicture)) {
        if (auto clock = lookup(LOCALE_ITIME))
            s.TwelveHourClock = *clock != L"1";
        if (auto zero = lookup(LOCALE_ITLZERO))
            s.HourLeadingZero = *zero == L"1";
        if (auto place = lookup(LOCALE_ITIMEMARKPOSN))
            s.DesignatorBeforeTime = *place == L"1";
    }
    // An empty designator is a real setting: the clock then shows none.
    if (auto am = lookup(LOCALE_S1159))
        s.AmDesignator = *am;
    if (auto pm = lookup(LOCALE_S2359))
        s.PmDesignator = *pm;
    if (auto decimal = lookup(LOCALE_SDECIMAL); decimal && !decimal->empty())
        s.DecimalSeparator = *decimal;
    return s;
}

RegionalSettings ReadRegionalSettings(const wchar_t* name) {
    RegionalSettings s = RegionalSettingsFrom([name](LCTYPE type) -> std::optional<std::wstring> {
        const int size = GetLocaleInfoEx(name, type, nullptr, 0);
        if (size <= 0)
            return std::nullopt;
        // The first call's size counts the terminating null, which the resize drops: a 9-character
        // value reports 10 and ends at 9.
        std::wstring text(static_cast<std::size_t>(size), L'\0');
        const int copied = GetLocaleInfoEx(name, type, text.data(), size);
        if (copied <= 0)
            return std::nullopt;
        text.resize(static_cast<std::size_t>(copied - 1));
        return text;
    });
    // LOCALE_NAME_USER_DEFAULT is null, so for the user's settings LocaleName stays as
    // RegionalSettings sets it.
    if (name)
        s.LocaleName = name;
    return s;
}

RegionalSettings ReadUserRegionalSettings() {
    return ReadRegionalSettings(LOCALE_NAME_USER_DEFAULT);
}

/*
 * Shows a TDateTime through the system's date and time formatting, under the pictures and locale
 * of the regional settings. Formatted runs either formatter twice, once for the size and once to
 * fill the text; FormatDate only adapts GetDateFormatEx to the formatter type. When anything
 * fails, the numeric text from the settings is shown instead.
 */
#include "DateTimeDisplay.h"

#include "RegionalText.h"
#include "SystemTime.h"

#include <windows.h>

#include <optional>

namespace {

using Formatter = int(WINAPI*)(LPCWSTR, DWORD, const SYSTEMTIME*, LPCWSTR, LPWSTR, int);

std::optional<std::wstring> Formatted(Formatter format, const wchar_t* locale, const SYSTEMTIME& st,
                                      const std::wstring& picture) {
    // A null buffer with size 0 returns the length needed, counting the terminating null.
    const int size = format(locale, 0, &st, picture.c_str(), nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    const int copied = format(locale, 0, &st, picture.c_str(), text.data(), size);
    if (copied <= 0)
        return std::nullopt;
    // The count includes the null, so a ten-character result reports 11 and is cut to 10.
    text.resize(static_cast<std::size_t>(copied - 1));
    return text;
}

// GetDateFormatEx takes an extra calendar argument, so this wrapper gives it the same signature as
// GetTimeFormatEx.
int WINAPI FormatDate(LPCWSTR locale, DWORD flags, const SYSTEMTIME* st, LPCWSTR picture,
                      LPWSTR buffer, int size) {
    return GetDateFormatEx(locale, flags, st, picture, buffer, size, nullptr);
}

} // namespace

std::wstring DisplayDateTime(TDateTime t, const RegionalSettings& settings) {
    std::wstring numeric = DateTimeToText(t, settings);
    // Empty or negative values keep the numeric text and never reach the system formatters.
    if (numeric.empty() || t < 0)
        return numeric;
    const wchar_t* locale =
        settings.LocaleName.empty() ? LOCALE_NAME_USER_DEFAULT : settings.LocaleName.c_str();
    const SYSTEMTIME st = ToSystemTime(t);
    const auto date = Formatted(FormatDate, locale, st, settings.ShortDateFormat);
    if (!date)
        return numeric;
    // Midnight to the second shows the date alone.
    if (st.wHour == 0 && st.wMinute == 0 && st.wSecond == 0)
        return *date;
    const auto time = Formatted(GetTimeFormatEx, locale, st, settings.LongTimeFormat);
    return time ? *date + L' ' + *time : numeric;
}

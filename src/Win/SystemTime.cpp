/*
 * Converts a SYSTEMTIME to TDateTime by adding an encoded date and time, and back by decoding both
 * parts from the same value.
 */
#include "SystemTime.h"

TDateTime FromSystemTime(const SYSTEMTIME& st) {
    // A part that fails to encode adds 0, so an invalid time still keeps a valid date.
    return TryEncodeDate(st.wYear, st.wMonth, st.wDay).value_or(0) +
           TryEncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds).value_or(0);
}

SYSTEMTIME ToSystemTime(TDateTime value) {
    const DateParts d = DecodeDate(value);
    const TimeParts t = DecodeTime(value);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(d.Year);
    st.wMonth = static_cast<WORD>(d.Month);
    st.wDay = static_cast<WORD>(d.Day);
    // SYSTEMTIME counts Sunday as 0, and the ISO weekday modulo 7 turns Sunday's 7 into 0.
    st.wDayOfWeek = static_cast<WORD>(IsoWeekday(value) % 7);
    st.wHour = static_cast<WORD>(t.Hour);
    st.wMinute = static_cast<WORD>(t.Minute);
    st.wSecond = static_cast<WORD>(t.Second);
    st.wMilliseconds = static_cast<WORD>(t.MSec);
    return st;
}

// Dates and times written as text in the user's regional formats, always in a form that
// reads back.
#include "RegionalText.h"
#include "NumberText.h"
#include "RegionalTextRules.h"

#include <cmath>

using namespace regional_text;

namespace {

bool InCalendar(TDateTime t) {
    // Values beyond 1e7 days are refused before DecodeDate sees them; the decoded year must then
    // lie within 1 to 9999.
    if (!std::isfinite(t) || std::fabs(t) > 1e7)
        return false;
    const int year = DecodeDate(t).Year;
    return year >= 1 && year <= 9999;
}

// The numbers alone, in the picture's order, as TextToDate reads them under any picture.
std::wstring NumbersAlone(const DateParts& date, const RegionalSettings& settings) {
    std::wstring text;
    // Day and month are unpadded and the year has four digits. For example, 5 March 2024 under
    // order "dMy" with separator "." gives "5.3.2024".
    for (const wchar_t field : FieldOrder(settings.ShortDateFormat)) {
        if (!text.empty())
            text += DateSeparatorOf(settings);
        text += field == L'd'   ? PaddedText(date.Day, 1)
                : field == L'M' ? PaddedText(date.Month, 1)
                                : PaddedText(date.Year, 4);
    }
    return text;
}

} // namespace

std::wstring DateToText(TDateTime t, const RegionalSettings& settings) {
    if (!InCalendar(t))
        return {};
    const DateParts date = DecodeDate(t);
    const std::vector<PicturePiece> pieces = WrittenPieces(settings.ShortDateFormat);
    if (!PictureReadsBack(pieces, settings))
        return NumbersAlone(date, settings);
    std::wstring text;
    for (const PicturePiece& piece : pieces) {
        switch (piece.Letter) {
        case 0:
            text += piece.Literal;
            break;
        case L'/':
            // PictureReadsBack has already required the separator to end the number before it, so
            // the regional one is written as it is.
            for (std::size_t n = 0; n < piece.Count; ++n)
                text += settings.DateSeparator;
            break;
        case L'd':
            text += PaddedText(date.Day, piece.Count);
            break;
        case L'M':
            // Month names ('MMM' and up) are written as a two-digit number.
            text += PaddedText(date.Month, piece.Count == 1 ? 1 : 2);
            break;
        default:
            // Any other letter is written as the year. Up to two letters give its last two digits
            // padded to the count, so 2005 becomes "5" for 'y' and "05" for 'yy'; more letters
            // give all four digits.
            if (piece.Count <= 2)
                text += PaddedText(date.Year % 100, piece.Count);
            else
                text += PaddedText(date.Year, 4);
            break;
        }
    }
    return text;
}

std::wstring TimeToText(TDateTime t, const RegionalSettings& settings) {
    if (!std::isfinite(t))
        return {};
    const TimeParts time = DecodeTime(t);
    const bool twelveHours = WritesTwelveHours(settings);
    int hour = time.Hour;
    if (twelveHours) {
        // 12-hour example: hour 0 becomes 12 with the AM designator, and hour 13 becomes 1 with
        // the PM designator.
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    const std::wstring_view separator = TimeSeparatorOf(settings);
    std::wstring text = PaddedText(hour, settings.HourLeadingZero ? 2 : 1);
    text += separator;
    text += PaddedText(time.Minute, 2);
    text += separator;
    text += PaddedText(time.Second, 2);
    if (!twelveHours)
        return text;
    // The designator is chosen from the 24-hour hour, not the converted one.
    const std::wstring& designator = time.Hour < 12 ? settings.AmDesignator : settings.PmDesignator;
    return settings.DesignatorBeforeTime ? designator + L' ' + text : text + L' ' + designator;
}

std::wstring DateTimeToText(TDateTime t, const RegionalSettings& settings) {
    std::wstring text = DateToText(t, settings);
    if (text.empty())
        return text;
    const TimeParts time = DecodeTime(t);
    // At exactly midnight only the date is written.
    if (time.Hour != 0 || time.Minute != 0 || time.Second != 0)
        text += L' ' + TimeToText(t, settings);
    return text;
}

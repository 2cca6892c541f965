#include "RegionalText.h"

#include <cmath>
#include <vector>

namespace {

wchar_t FoldAscii(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
}

std::wstring Padded(int value, std::size_t width) {
    std::wstring digits = std::to_wstring(value);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), L'0');
    return digits;
}

// One piece of a short date picture: a run of one picture letter (folded to d, m, y or g),
// a date separator ('/'), or literal text.
struct DatePiece {
    wchar_t Letter = 0;
    std::size_t Count = 0;
    std::wstring Literal;
};

bool IsPictureLetter(wchar_t folded) {
    return folded == L'd' || folded == L'm' || folded == L'y' || folded == L'g';
}

// Quoted text is literal; two single quotes stand for one, inside quotes or out.
std::vector<DatePiece> SplitPicture(std::wstring_view picture) {
    std::vector<DatePiece> pieces;
    auto literal = [&pieces](wchar_t c) {
        if (pieces.empty() || pieces.back().Letter != 0)
            pieces.push_back({});
        pieces.back().Literal += c;
    };
    std::size_t i = 0;
    while (i < picture.size()) {
        const wchar_t c = picture[i];
        if (c == L'\'' && i + 1 < picture.size() && picture[i + 1] == L'\'') {
            literal(c);
            i += 2;
        } else if (c == L'\'' || c == L'"') {
            for (++i; i < picture.size(); ++i) {
                if (picture[i] != c) {
                    literal(picture[i]);
                } else if (c == L'\'' && i + 1 < picture.size() && picture[i + 1] == L'\'') {
                    literal(c);
                    ++i;
                } else {
                    break;
                }
            }
            ++i;
        } else if (c == L'/') {
            pieces.push_back({L'/', 1, {}});
            ++i;
        } else if (const wchar_t folded = FoldAscii(c); IsPictureLetter(folded)) {
            std::size_t count = 0;
            while (i < picture.size() && FoldAscii(picture[i]) == folded) {
                ++count;
                ++i;
            }
            pieces.push_back({folded, count, {}});
        } else {
            literal(c);
            ++i;
        }
    }
    return pieces;
}

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The first of day, month and year in the picture decides; month first when none is named.
DateOrder OrderOf(std::wstring_view picture) {
    for (const DatePiece& piece : SplitPicture(picture)) {
        if (piece.Letter == L'd')
            return DateOrder::DayMonthYear;
        if (piece.Letter == L'm')
            return DateOrder::MonthDayYear;
        if (piece.Letter == L'y')
            return DateOrder::YearMonthDay;
    }
    return DateOrder::MonthDayYear;
}

bool InCalendar(TDateTime t) {
    if (!std::isfinite(t) || std::fabs(t) > 1e7)
        return false;
    const int year = DecodeDate(t).Year;
    return year >= 1 && year <= 9999;
}

struct Number {
    int Value = 0;
    std::size_t Digits = 0;
};

// Reads the parts of a date or time text; blanks (U+0020) before any part are skipped.
class Scanner {
public:
    explicit Scanner(std::wstring_view text) : text_(text) {}

    void SkipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == L' ')
            ++pos_;
    }

    bool AtEndAfterBlanks() {
        SkipBlanks();
        return pos_ == text_.size();
    }

    std::optional<Number> TakeNumber() {
        SkipBlanks();
        Number n;
        while (pos_ < text_.size() && text_[pos_] >= L'0' && text_[pos_] <= L'9') {
            // Kept below any valid part, so that overlong numbers still make no valid value.
            if (n.Value < 1000000)
                n.Value = n.Value * 10 + (text_[pos_] - L'0');
            ++n.Digits;
            ++pos_;
        }
        if (n.Digits == 0)
            return std::nullopt;
        return n;
    }

    // Blanks in the separator are optional, as blanks around every part are; a separator of
    // blanks alone needs at least one blank.
    bool TakeSeparator(std::wstring_view separator) {
        if (separator.empty())
            return false;
        const std::size_t first = separator.find_first_not_of(L' ');
        const std::size_t start = pos_;
        SkipBlanks();
        if (first == std::wstring_view::npos)
            return pos_ > start;
        const std::size_t last = separator.find_last_not_of(L' ');
        const std::wstring_view core = separator.substr(first, last - first + 1);
        if (text_.substr(pos_, core.size()) != core) {
            pos_ = start;
            return false;
        }
        pos_ += core.size();
        return true;
    }

    // Compared without regard to the case of the letters A to Z.
    bool TakeWord(std::wstring_view word) {
        SkipBlanks();
        if (word.empty() || text_.size() - pos_ < word.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (FoldAscii(text_[pos_ + i]) != FoldAscii(word[i]))
                return false;
        }
        pos_ += word.size();
        return true;
    }

private:
    std::wstring_view text_;
    std::size_t pos_ = 0;
};

// The hours that a designator adds: 0 for AM, 12 for PM, empty for none.
std::optional<int> TakeDesignator(Scanner& scanner, const RegionalSettings& settings) {
    if (scanner.TakeWord(settings.AmDesignator) || scanner.TakeWord(L"AM"))
        return 0;
    if (scanner.TakeWord(settings.PmDesignator) || scanner.TakeWord(L"PM"))
        return 12;
    return std::nullopt;
}

} // namespace

std::wstring DateToText(TDateTime t, const RegionalSettings& settings) {
    if (!InCalendar(t))
        return {};
    const DateParts date = DecodeDate(t);
    std::wstring text;
    for (const DatePiece& piece : SplitPicture(settings.ShortDateFormat)) {
        switch (piece.Letter) {
        case 0:
            text += piece.Literal;
            break;
        case L'/':
            text += settings.DateSeparator;
            break;
        case L'd':
            // Three or more name the week day, which the settings cannot spell.
            if (piece.Count <= 2)
                text += Padded(date.Day, piece.Count);
            break;
        case L'm':
            text += Padded(date.Month, piece.Count == 1 ? 1 : 2);
            break;
        case L'y':
            if (piece.Count <= 2)
                text += Padded(date.Year % 100, piece.Count);
            else
                text += Padded(date.Year, 4);
            break;
        default:
            // The era of the Gregorian calendar is left out.
            break;
        }
    }
    return text;
}

std::wstring TimeToText(TDateTime t, const RegionalSettings& settings) {
    if (!std::isfinite(t))
        return {};
    const TimeParts time = DecodeTime(t);
    int hour = time.Hour;
    if (settings.TwelveHourClock) {
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    std::wstring text = Padded(hour, settings.HourLeadingZero ? 2 : 1) + settings.TimeSeparator +
                        Padded(time.Minute, 2) + settings.TimeSeparator + Padded(time.Second, 2);
    if (!settings.TwelveHourClock)
        return text;
    const std::wstring& designator = time.Hour < 12 ? settings.AmDesignator : settings.PmDesignator;
    if (designator.empty())
        return text;
    return settings.DesignatorBeforeTime ? designator + L' ' + text : text + L' ' + designator;
}

std::wstring DateTimeToText(TDateTime t, const RegionalSettings& settings) {
    std::wstring text = DateToText(t, settings);
    if (text.empty())
        return text;
    const TimeParts time = DecodeTime(t);
    if (time.Hour != 0 || time.Minute != 0 || time.Second != 0)
        text += L' ' + TimeToText(t, settings);
    return text;
}

std::optional<TDateTime> TextToDate(std::wstring_view text, const RegionalSettings& settings,
                                    int currentYear) {
    Scanner scanner(text);
    const std::optional<Number> first = scanner.TakeNumber();
    if (!first || !scanner.TakeSeparator(settings.DateSeparator))
        return std::nullopt;
    const std::optional<Number> second = scanner.TakeNumber();
    if (!second)
        return std::nullopt;
    std::optional<Number> third;
    // A separator not followed by a number is the one allowed at the end.
    if (scanner.TakeSeparator(settings.DateSeparator)) {
        third = scanner.TakeNumber();
        if (third)
            scanner.TakeSeparator(settings.DateSeparator);
    }
    if (!scanner.AtEndAfterBlanks())
        return std::nullopt;

    const DateOrder order = OrderOf(settings.ShortDateFormat);
    int year = currentYear;
    int month = 0;
    int day = 0;
    if (!third) {
        const bool dayFirst = order == DateOrder::DayMonthYear;
        day = dayFirst ? first->Value : second->Value;
        month = dayFirst ? second->Value : first->Value;
    } else {
        Number yearNumber;
        switch (order) {
        case DateOrder::MonthDayYear:
            month = first->Value;
            day = second->Value;
            yearNumber = *third;
            break;
        case DateOrder::DayMonthYear:
            day = first->Value;
            month = second->Value;
            yearNumber = *third;
            break;
        case DateOrder::YearMonthDay:
            yearNumber = *first;
            month = second->Value;
            day = third->Value;
            break;
        }
        year = yearNumber.Value;
        if (yearNumber.Digits <= 2) {
            const int windowStart = currentYear - 50;
            year += windowStart / 100 * 100;
            if (year < windowStart)
                year += 100;
        }
    }
    return TryEncodeDate(year, month, day);
}

std::optional<TDateTime> TextToTime(std::wstring_view text, const RegionalSettings& settings) {
    Scanner scanner(text);
    std::optional<int> designatorHours = TakeDesignator(scanner, settings);
    const std::optional<Number> hour = scanner.TakeNumber();
    if (!hour)
        return std::nullopt;
    int minute = 0;
    int second = 0;
    int msec = 0;
    if (scanner.TakeSeparator(settings.TimeSeparator)) {
        const std::optional<Number> minutes = scanner.TakeNumber();
        if (!minutes)
            return std::nullopt;
        minute = minutes->Value;
        if (scanner.TakeSeparator(settings.TimeSeparator)) {
            const std::optional<Number> seconds = scanner.TakeNumber();
            if (!seconds)
                return std::nullopt;
            second = seconds->Value;
            if (scanner.TakeSeparator(settings.DecimalSeparator)) {
                const std::optional<Number> msecs = scanner.TakeNumber();
                if (!msecs)
                    return std::nullopt;
                msec = msecs->Value;
            }
        }
    }
    if (!designatorHours)
        designatorHours = TakeDesignator(scanner, settings);
    if (!scanner.AtEndAfterBlanks())
        return std::nullopt;
    int hours = hour->Value;
    if (designatorHours) {
        if (hours < 1 || hours > 12)
            return std::nullopt;
        hours = hours % 12 + *designatorHours;
    }
    return TryEncodeTime(hours, minute, second, msec);
}

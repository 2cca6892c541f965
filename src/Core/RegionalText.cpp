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

// The numeric fields of a short date picture in the order it names them: 'd' (a day number, not
// a week-day name), 'm' and 'y'. Month, day, year where the picture names none.
std::wstring FieldOrder(std::wstring_view picture) {
    std::wstring order;
    for (const DatePiece& piece : SplitPicture(picture)) {
        const bool field = piece.Letter == L'm' || piece.Letter == L'y' ||
                           (piece.Letter == L'd' && piece.Count <= 2);
        if (field && order.find(piece.Letter) == std::wstring::npos)
            order += piece.Letter;
    }
    for (const wchar_t letter : std::wstring_view(L"mdy")) {
        if (order.find(letter) == std::wstring::npos)
            order += letter;
    }
    return order;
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

// Blanks, the no-break spaces, and the direction marks that right-to-left pictures put around
// their separators: skipped before any part of a text, optional in literal text.
bool IsSkippable(wchar_t c) {
    return c == L' ' || c == L'\u00A0' || c == L'\u202F' || c == L'\u200E' || c == L'\u200F' ||
           c == L'\u061C';
}

// Reads the parts of a date or time text; skippable characters before any part are skipped.
class Scanner {
public:
    explicit Scanner(std::wstring_view text) : text_(text) {}

    void SkipBlanks() {
        while (pos_ < text_.size() && IsSkippable(text_[pos_]))
            ++pos_;
    }

    bool AtEndAfterBlanks() {
        SkipBlanks();
        return pos_ == text_.size();
    }

    // At most maxDigits digits, for a field that the next one follows without a separator.
    std::optional<Number> TakeNumber(std::size_t maxDigits = std::wstring_view::npos) {
        SkipBlanks();
        Number n;
        while (pos_ < text_.size() && text_[pos_] >= L'0' && text_[pos_] <= L'9' &&
               n.Digits < maxDigits) {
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

    // Literal text of a picture; its skippable characters may be missing or doubled in the text.
    // Compared without regard to the case of the letters A to Z.
    bool TakeLiteral(std::wstring_view literal) {
        const std::size_t start = pos_;
        for (const wchar_t c : literal) {
            if (IsSkippable(c))
                continue;
            SkipBlanks();
            if (pos_ == text_.size() || FoldAscii(text_[pos_]) != FoldAscii(c)) {
                pos_ = start;
                return false;
            }
            ++pos_;
        }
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

// The hours that a designator adds: 0 for AM, 12 for PM, empty for none. The longer regional
// designator is tried first, so that one which begins with the other is read whole.
std::optional<int> TakeDesignator(Scanner& scanner, const RegionalSettings& settings) {
    const bool pmFirst = settings.PmDesignator.size() > settings.AmDesignator.size();
    if (pmFirst && scanner.TakeWord(settings.PmDesignator))
        return 12;
    if (scanner.TakeWord(settings.AmDesignator) || scanner.TakeWord(L"AM"))
        return 0;
    if (scanner.TakeWord(settings.PmDesignator) || scanner.TakeWord(L"PM"))
        return 12;
    return std::nullopt;
}

bool SameFolded(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

// A 12-hour time reads back only where two designators tell morning from afternoon; otherwise
// the hour is written as a 24-hour clock gives it.
bool WritesTwelveHours(const RegionalSettings& settings) {
    return settings.TwelveHourClock && !settings.AmDesignator.empty() &&
           !settings.PmDesignator.empty() &&
           !SameFolded(settings.AmDesignator, settings.PmDesignator);
}

// A year of one or two digits falls in the 100 years from 50 before the current year.
int FullYear(const Number& year, int currentYear) {
    if (year.Digits > 2)
        return year.Value;
    const int windowStart = currentYear - 50;
    int full = year.Value + windowStart / 100 * 100;
    if (full < windowStart)
        full += 100;
    return full;
}

bool IsNumberField(const DatePiece& piece) {
    return piece.Letter == L'm' || piece.Letter == L'y' ||
           (piece.Letter == L'd' && piece.Count <= 2);
}

// The text exactly as DateToText writes it under the picture: numbers for the day, month and
// year, the date separator for '/', the picture's literal text, nothing for week-day names and
// the era.
std::optional<TDateTime> DateByPicture(std::wstring_view text, const RegionalSettings& settings,
                                       int currentYear) {
    const std::vector<DatePiece> pieces = SplitPicture(settings.ShortDateFormat);
    Scanner scanner(text);
    std::optional<Number> day;
    std::optional<Number> month;
    std::optional<Number> year;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const DatePiece& piece = pieces[i];
        if (piece.Letter == 0) {
            if (!scanner.TakeLiteral(piece.Literal))
                return std::nullopt;
        } else if (piece.Letter == L'/') {
            if (!scanner.TakeSeparator(settings.DateSeparator))
                return std::nullopt;
        } else if (IsNumberField(piece)) {
            const bool joined = i + 1 < pieces.size() && IsNumberField(pieces[i + 1]);
            const std::size_t width = piece.Letter == L'y' && piece.Count > 2 ? 4 : 2;
            const std::optional<Number> number =
                scanner.TakeNumber(joined ? width : std::wstring_view::npos);
            if (!number)
                return std::nullopt;
            (piece.Letter == L'd' ? day : piece.Letter == L'm' ? month : year) = number;
        }
    }
    if (!scanner.AtEndAfterBlanks() || !day || !month)
        return std::nullopt;
    return TryEncodeDate(year ? FullYear(*year, currentYear) : currentYear, month->Value,
                         day->Value);
}

// Two or three numbers joined by the date separator, in the order of the picture's fields,
// and at most one more separator.
std::optional<TDateTime> DateByNumbers(std::wstring_view text, const RegionalSettings& settings,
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

    std::wstring order = FieldOrder(settings.ShortDateFormat);
    // Two numbers are the day and the month in their picture order.
    if (!third)
        order.erase(order.find(L'y'), 1);
    const Number numbers[] = {*first, *second, third.value_or(Number{})};
    int year = currentYear;
    int month = 0;
    int day = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == L'd')
            day = numbers[i].Value;
        else if (order[i] == L'm')
            month = numbers[i].Value;
        else
            year = FullYear(numbers[i], currentYear);
    }
    return TryEncodeDate(year, month, day);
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
    const bool twelveHours = WritesTwelveHours(settings);
    int hour = time.Hour;
    if (twelveHours) {
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    std::wstring text = Padded(hour, settings.HourLeadingZero ? 2 : 1) + settings.TimeSeparator +
                        Padded(time.Minute, 2) + settings.TimeSeparator + Padded(time.Second, 2);
    if (!twelveHours)
        return text;
    const std::wstring& designator = time.Hour < 12 ? settings.AmDesignator : settings.PmDesignator;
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
    if (auto date = DateByPicture(text, settings, currentYear))
        return date;
    return DateByNumbers(text, settings, currentYear);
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

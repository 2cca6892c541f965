#include "RegionalText.h"

#include <algorithm>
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

bool IsNumberField(const DatePiece& piece) {
    return piece.Letter == L'm' || piece.Letter == L'y' ||
           (piece.Letter == L'd' && piece.Count <= 2);
}

// The numeric fields of a short date picture in the order it names them: 'd' (a day number, not
// a week-day name), 'm' and 'y'. A missing day or month follows the other one, a missing year
// comes last; month, day, year where the picture names neither.
std::wstring FieldOrder(std::wstring_view picture) {
    std::wstring order;
    for (const DatePiece& piece : SplitPicture(picture)) {
        if (IsNumberField(piece) && order.find(piece.Letter) == std::wstring::npos)
            order += piece.Letter;
    }
    const std::size_t day = order.find(L'd');
    const std::size_t month = order.find(L'm');
    if (day == std::wstring::npos && month == std::wstring::npos)
        order += L"md";
    else if (day == std::wstring::npos)
        order.insert(month + 1, 1, L'd');
    else if (month == std::wstring::npos)
        order.insert(day + 1, 1, L'm');
    if (order.find(L'y') == std::wstring::npos)
        order += L'y';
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

bool IsBlankOnly(std::wstring_view text) {
    return std::all_of(text.begin(), text.end(), IsSkippable);
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// A separator ends the number before it unless it is empty or begins with a digit.
bool EndsNumber(std::wstring_view separator) {
    return !separator.empty() && !IsDigit(separator.front());
}

// The text without its skippable characters.
std::wstring Bare(std::wstring_view text) {
    std::wstring bare;
    for (const wchar_t c : text) {
        if (!IsSkippable(c))
            bare += c;
    }
    return bare;
}

// Reads the parts of a date or time text; skippable characters before any part are skipped.
class Scanner {
public:
    explicit Scanner(std::wstring_view text) : text_(text) {}

    void SkipBlanks() {
        while (pos_ < text_.size() && IsSkippable(text_[pos_]))
            ++pos_;
    }

    [[nodiscard]] std::size_t Position() const { return pos_; }
    void Restore(std::size_t pos) { pos_ = pos; }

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

    // The separator's skippable characters are optional, as around every part; a separator of
    // them alone needs one of them before the next part (the one before a repeated separator
    // counts again).
    bool TakeSeparator(std::wstring_view separator) {
        if (separator.empty())
            return false;
        if (IsBlankOnly(separator)) {
            SkipBlanks();
            return pos_ > 0 && IsSkippable(text_[pos_ - 1]);
        }
        return TakeLiteral(separator);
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

    // A word that is more than skippable characters, read as literal text.
    bool TakeWord(std::wstring_view word) { return !IsBlankOnly(word) && TakeLiteral(word); }

private:
    std::wstring_view text_;
    std::size_t pos_ = 0;
};

// A designator tells the halves of the day apart only when it is more than skippable characters
// and holds no digit that could be read as part of the time.
bool UsableDesignator(std::wstring_view designator) {
    const std::wstring bare = Bare(designator);
    return !bare.empty() && std::none_of(bare.begin(), bare.end(), IsDigit);
}

// The hours that a designator adds: 0 for AM, 12 for PM, empty for none. The regional ones come
// before the English letters, the longer first, so that one which begins with the other is
// read whole.
std::optional<int> TakeDesignator(Scanner& scanner, const RegionalSettings& settings) {
    const std::wstring_view am = UsableDesignator(settings.AmDesignator)
                                     ? std::wstring_view(settings.AmDesignator)
                                     : std::wstring_view();
    const std::wstring_view pm = UsableDesignator(settings.PmDesignator)
                                     ? std::wstring_view(settings.PmDesignator)
                                     : std::wstring_view();
    if (Bare(pm).size() > Bare(am).size() && scanner.TakeWord(pm))
        return 12;
    if (scanner.TakeWord(am))
        return 0;
    if (scanner.TakeWord(pm))
        return 12;
    if (scanner.TakeWord(L"AM"))
        return 0;
    if (scanner.TakeWord(L"PM"))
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

// A 12-hour time reads back only where two usable designators tell morning from afternoon;
// otherwise the hour is written as a 24-hour clock gives it.
bool WritesTwelveHours(const RegionalSettings& settings) {
    return settings.TwelveHourClock && UsableDesignator(settings.AmDesignator) &&
           UsableDesignator(settings.PmDesignator) &&
           !SameFolded(Bare(settings.AmDesignator), Bare(settings.PmDesignator));
}

// The time separator, or ':' where the regional one would not end the hour's number.
std::wstring_view TimeSeparatorOf(const RegionalSettings& settings) {
    return EndsNumber(settings.TimeSeparator) ? std::wstring_view(settings.TimeSeparator) : L":";
}

// The date separator, or '/' where the regional one would not end a number.
std::wstring_view DateSeparatorOf(const RegionalSettings& settings) {
    return EndsNumber(settings.DateSeparator) ? std::wstring_view(settings.DateSeparator) : L"/";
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

// The pieces of the short date picture that write something: week-day names and the era, which
// the settings cannot spell, are left out.
std::vector<DatePiece> WrittenPieces(std::wstring_view picture) {
    std::vector<DatePiece> pieces = SplitPicture(picture);
    std::erase_if(pieces, [](const DatePiece& piece) {
        return piece.Letter == L'g' || (piece.Letter == L'd' && piece.Count > 2);
    });
    return pieces;
}

// The digits a field always writes, 0 where that depends on the value.
std::size_t FixedWidth(const DatePiece& piece) {
    if (piece.Letter == L'y')
        return piece.Count == 2 ? 2 : piece.Count > 2 ? 4 : 0;
    return piece.Count >= 2 ? 2 : 0;
}

// Whether the picture's text reads back as the same day: it names the day, the month and the
// year once each, and each number ends where the next piece begins (a field that the next one
// follows directly writes a fixed number of digits).
bool PictureReadsBack(const std::vector<DatePiece>& pieces, const RegionalSettings& settings) {
    for (const wchar_t letter : std::wstring_view(L"dmy")) {
        if (std::count_if(pieces.begin(), pieces.end(),
                          [letter](const DatePiece& piece) { return piece.Letter == letter; }) != 1)
            return false;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const DatePiece& piece = pieces[i];
        if (piece.Letter == L'/' && !EndsNumber(settings.DateSeparator))
            return false;
        if (!IsNumberField(piece) || i + 1 == pieces.size())
            continue;
        const DatePiece& next = pieces[i + 1];
        if (IsNumberField(next)
                ? FixedWidth(piece) == 0
                : next.Letter == 0 && (next.Literal.empty() || IsDigit(next.Literal.front())))
            return false;
    }
    return true;
}

// The text exactly as DateToText writes it under a picture that reads back (under any other
// picture it writes the numbers alone, which another picture could read otherwise): numbers for the
// day, month and year, the date separator for '/', the picture's literal text.
std::optional<TDateTime> DateByPicture(std::wstring_view text, const RegionalSettings& settings,
                                       int currentYear) {
    const std::vector<DatePiece> pieces = WrittenPieces(settings.ShortDateFormat);
    if (!PictureReadsBack(pieces, settings))
        return std::nullopt;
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
        } else {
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
    const std::wstring_view separator = DateSeparatorOf(settings);
    Scanner scanner(text);
    const std::optional<Number> first = scanner.TakeNumber();
    if (!first || !scanner.TakeSeparator(separator))
        return std::nullopt;
    const std::optional<Number> second = scanner.TakeNumber();
    if (!second)
        return std::nullopt;
    std::optional<Number> third;
    // A separator not followed by a number is the one allowed at the end.
    if (scanner.TakeSeparator(separator)) {
        third = scanner.TakeNumber();
        if (third)
            scanner.TakeSeparator(separator);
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

// A separator, and the number after it: both or neither.
std::optional<Number> TakeSeparatedNumber(Scanner& scanner, std::wstring_view separator) {
    const std::size_t start = scanner.Position();
    if (scanner.TakeSeparator(separator)) {
        if (auto number = scanner.TakeNumber())
            return number;
    }
    scanner.Restore(start);
    return std::nullopt;
}

} // namespace

std::wstring DateToText(TDateTime t, const RegionalSettings& settings) {
    if (!InCalendar(t))
        return {};
    const DateParts date = DecodeDate(t);
    const std::vector<DatePiece> pieces = WrittenPieces(settings.ShortDateFormat);
    std::wstring text;
    if (!PictureReadsBack(pieces, settings)) {
        // The numbers alone, in the picture's order, as TextToDate reads them in any picture.
        for (const wchar_t field : FieldOrder(settings.ShortDateFormat)) {
            if (!text.empty())
                text += DateSeparatorOf(settings);
            text += field == L'd'   ? Padded(date.Day, 1)
                    : field == L'm' ? Padded(date.Month, 1)
                                    : Padded(date.Year, 4);
        }
        return text;
    }
    for (const DatePiece& piece : pieces) {
        switch (piece.Letter) {
        case 0:
            text += piece.Literal;
            break;
        case L'/':
            text += settings.DateSeparator;
            break;
        case L'd':
            text += Padded(date.Day, piece.Count);
            break;
        case L'm':
            text += Padded(date.Month, piece.Count == 1 ? 1 : 2);
            break;
        default:
            if (piece.Count <= 2)
                text += Padded(date.Year % 100, piece.Count);
            else
                text += Padded(date.Year, 4);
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
    const std::wstring_view separator = TimeSeparatorOf(settings);
    std::wstring text = Padded(hour, settings.HourLeadingZero ? 2 : 1);
    text += separator;
    text += Padded(time.Minute, 2);
    text += separator;
    text += Padded(time.Second, 2);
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
    const std::wstring_view separator = TimeSeparatorOf(settings);
    Scanner scanner(text);
    std::optional<int> designatorHours = TakeDesignator(scanner, settings);
    const std::optional<Number> hour = scanner.TakeNumber();
    if (!hour)
        return std::nullopt;
    int minute = 0;
    int second = 0;
    int msec = 0;
    if (const auto minutes = TakeSeparatedNumber(scanner, separator)) {
        minute = minutes->Value;
        if (const auto seconds = TakeSeparatedNumber(scanner, separator)) {
            second = seconds->Value;
            if (const auto msecs = TakeSeparatedNumber(scanner, settings.DecimalSeparator))
                msec = msecs->Value;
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

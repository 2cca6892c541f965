// Dates and times read from text in the user's regional formats.
#include "RegionalText.h"
#include "RegionalTextRules.h"

using namespace regional_text;

namespace {

struct Number {
    int Value = 0;
    std::size_t Digits = 0;
};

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
        while (pos_ < text_.size() && IsDigit(text_[pos_]) && n.Digits < maxDigits) {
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

// The text exactly as DateToText writes it under a picture that reads back (under any other
// picture it writes the numbers alone, which that picture could read otherwise): numbers for
// the day, month and year, the date separator for '/', the picture's literal text.
std::optional<TDateTime> DateByPicture(std::wstring_view text, const RegionalSettings& settings,
                                       int currentYear) {
    const std::vector<PicturePiece> pieces = WrittenPieces(settings.ShortDateFormat);
    if (!PictureReadsBack(pieces, settings))
        return std::nullopt;
    Scanner scanner(text);
    std::optional<Number> day;
    std::optional<Number> month;
    std::optional<Number> year;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const PicturePiece& piece = pieces[i];
        if (piece.Letter == 0) {
            if (!scanner.TakeLiteral(piece.Literal))
                return std::nullopt;
        } else if (piece.Letter == L'/') {
            for (std::size_t n = 0; n < piece.Count; ++n) {
                if (!scanner.TakeSeparator(settings.DateSeparator))
                    return std::nullopt;
            }
        } else {
            const bool joined = i + 1 < pieces.size() && IsNumberField(pieces[i + 1]);
            const std::size_t width = piece.Letter == L'y' && piece.Count > 2 ? 4 : 2;
            const std::optional<Number> number =
                scanner.TakeNumber(joined ? width : std::wstring_view::npos);
            if (!number)
                return std::nullopt;
            (piece.Letter == L'd' ? day : piece.Letter == L'M' ? month : year) = number;
        }
    }
    if (!scanner.AtEndAfterBlanks() || !day || !month || !year)
        return std::nullopt;
    return TryEncodeDate(FullYear(*year, currentYear), month->Value, day->Value);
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
        else if (order[i] == L'M')
            month = numbers[i].Value;
        else
            year = FullYear(numbers[i], currentYear);
    }
    return TryEncodeDate(year, month, day);
}

} // namespace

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

/*
 * Decides whether the short date picture from the regional settings can be written and then parsed
 * back to the same date, and which separators and designators the writer may use. WrittenPieces
 * drops what the settings cannot spell, and PictureReadsBack checks what is left. FieldOrder gives
 * the day, month and year order that the writer falls back on when that check fails. The character
 * helpers fix the skippable blanks and marks and the A-to-Z-only case folding that writer and
 * reader share.
 */
#include "RegionalTextRules.h"

#include <algorithm>

namespace regional_text {

namespace {

// A separator ends the number before it unless it is empty or begins with a digit.
bool EndsNumber(std::wstring_view separator) {
    // An empty or digit-led separator would merge with the digits before it, so the two numbers
    // could not be split again.
    return !separator.empty() && !IsDigit(separator.front());
}

// The digits a field always writes, 0 where that depends on the value.
std::size_t FixedWidth(const PicturePiece& piece) {
    // Matches what DateToText writes: 'yy' gives 2 digits and 'yyy' or more give 4, while a single
    // 'y' gives 1 or 2. Other fields give 2 from a count of 2 up, so 'MMM' counts as 2 because
    // month names are written as numbers.
    if (piece.Letter == L'y')
        return piece.Count == 2 ? 2 : piece.Count > 2 ? 4 : 0;
    return piece.Count >= 2 ? 2 : 0;
}

} // namespace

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

wchar_t FoldAscii(wchar_t c) {
    // Adding 32 maps 'A'..'Z' onto 'a'..'z'; every other character, non-ASCII capitals included,
    // stays as it is.
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
}

bool SameFolded(std::wstring_view a, std::wstring_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](wchar_t x, wchar_t y) { return FoldAscii(x) == FoldAscii(y); });
}

std::wstring Bare(std::wstring_view text) {
    std::wstring bare;
    for (const wchar_t c : text) {
        if (!IsSkippable(c))
            bare += c;
    }
    return bare;
}

bool IsNumberField(const PicturePiece& piece) {
    return piece.Letter == L'M' || piece.Letter == L'y' ||
           (piece.Letter == L'd' && piece.Count <= 2);
}

std::vector<PicturePiece> WrittenPieces(std::wstring_view picture) {
    std::vector<PicturePiece> pieces = SplitPicture(picture, DatePictureLetters);
    std::erase_if(pieces, [](const PicturePiece& piece) {
        // A 'd' counted over two is a week-day name; it is dropped together with 'g', while
        // literals and separators stay.
        return piece.Letter == L'g' || (piece.Letter == L'd' && piece.Count > 2);
    });
    return pieces;
}

bool PictureReadsBack(const std::vector<PicturePiece>& pieces, const RegionalSettings& settings) {
    // Each of 'd', 'M' and 'y' must appear exactly once, so a picture such as "MM/yyyy" fails here
    // and DateToText falls back to NumbersAlone.
    for (const wchar_t letter : std::wstring_view(L"dMy")) {
        if (std::count_if(pieces.begin(), pieces.end(), [letter](const PicturePiece& piece) {
                return piece.Letter == letter;
            }) != 1)
            return false;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const PicturePiece& piece = pieces[i];
        if (piece.Letter == L'/' && !EndsNumber(settings.DateSeparator))
            return false;
        if (!IsNumberField(piece) || i + 1 == pieces.size())
            continue;
        const PicturePiece& next = pieces[i + 1];
        // Two adjacent number fields need the first to be of fixed width: "yyyyMMdd" passes (4,
        // then 2, then the day last), while "dMyyyy" fails. Before a literal, the literal must be
        // non-empty and must not start with a digit.
        if (IsNumberField(next)
                ? FixedWidth(piece) == 0
                : next.Letter == 0 && (next.Literal.empty() || IsDigit(next.Literal.front())))
            return false;
    }
    return true;
}

std::wstring FieldOrder(std::wstring_view picture) {
    std::wstring order;
    for (const PicturePiece& piece : SplitPicture(picture, DatePictureLetters)) {
        if (IsNumberField(piece) && order.find(piece.Letter) == std::wstring::npos)
            order += piece.Letter;
    }
    const std::size_t day = order.find(L'd');
    const std::size_t month = order.find(L'M');
    // Example: "yyyy/MM" gives "yM", and the day is inserted right after the month to give "yMd".
    // With neither day nor month, "Md" is added before any missing year is appended.
    if (day == std::wstring::npos && month == std::wstring::npos)
        order += L"Md";
    else if (day == std::wstring::npos)
        order.insert(month + 1, 1, L'd');
    else if (month == std::wstring::npos)
        order.insert(day + 1, 1, L'M');
    if (order.find(L'y') == std::wstring::npos)
        order += L'y';
    return order;
}

std::wstring_view TimeSeparatorOf(const RegionalSettings& settings) {
    return EndsNumber(settings.TimeSeparator) ? std::wstring_view(settings.TimeSeparator) : L":";
}

std::wstring_view DateSeparatorOf(const RegionalSettings& settings) {
    return EndsNumber(settings.DateSeparator) ? std::wstring_view(settings.DateSeparator) : L"/";
}

bool UsableDesignator(std::wstring_view designator) {
    // Skippable characters go first, so a designator made only of spaces or direction marks counts
    // as empty.
    const std::wstring bare = Bare(designator);
    return !bare.empty() && std::none_of(bare.begin(), bare.end(), IsDigit);
}

bool WritesTwelveHours(const RegionalSettings& settings) {
    // The halves must still differ once skippable characters are removed and A to Z are folded, so
    // "am" and "AM" count as the same.
    return settings.TwelveHourClock && UsableDesignator(settings.AmDesignator) &&
           UsableDesignator(settings.PmDesignator) &&
           !SameFolded(Bare(settings.AmDesignator), Bare(settings.PmDesignator));
}

} // namespace regional_text

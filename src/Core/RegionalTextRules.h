#pragma once
// What the writer and the reader of regional text agree on, so that written text reads back.
#include "RegionalTextPicture.h"

#include <string>
#include <string_view>
#include <vector>

namespace regional_text {

// Blanks, the no-break spaces, and the direction marks that right-to-left pictures put around
// their separators: skipped before any part of a text, optional in literal text.
bool IsSkippable(wchar_t c);
bool IsBlankOnly(std::wstring_view text);
bool IsDigit(wchar_t c);
wchar_t FoldAscii(wchar_t c);
// Equal without regard to the case of the letters A to Z.
bool SameFolded(std::wstring_view a, std::wstring_view b);
// The text without its skippable characters.
std::wstring Bare(std::wstring_view text);

// A day or month number (not a week-day or month name), or a year.
bool IsNumberField(const PicturePiece& piece);

// The pieces of the short date picture that write something: week-day names and the era, which
// the settings cannot spell, are left out; month names are written as numbers.
std::vector<PicturePiece> WrittenPieces(std::wstring_view picture);

// Whether the text of the written pieces reads back as the same day: they name the day, the
// month and the year once each, and each number ends where the next piece begins (a field
// that another follows directly writes a fixed number of digits).
bool PictureReadsBack(const std::vector<PicturePiece>& pieces, const RegionalSettings& settings);

// The number fields of the short date picture in its order: 'd', 'M' and 'y'. A missing day or
// month follows the other one, a missing year comes last; month, day, year where the picture
// names neither.
std::wstring FieldOrder(std::wstring_view picture);

// The separators, or ':' and '/' where the regional one would not end the number before it.
std::wstring_view TimeSeparatorOf(const RegionalSettings& settings);
std::wstring_view DateSeparatorOf(const RegionalSettings& settings);

// A designator tells the halves of the day apart only when it is more than skippable characters
// and holds no digit that could be read as part of the time.
bool UsableDesignator(std::wstring_view designator);

// A 12-hour time reads back only where two usable designators tell morning from afternoon;
// otherwise the hour is written as a 24-hour clock gives it.
bool WritesTwelveHours(const RegionalSettings& settings);

} // namespace regional_text

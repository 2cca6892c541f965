#pragma once
// Date and time pictures as Windows gives them: runs of one picture letter and the literal text
// between them. The letters are case-sensitive (d, M, y and g in dates; h, H, m, s and t in
// times); text inside single quotes is literal, and two single quotes stand for one, inside
// quotes or out.
#include "RegionalSettings.h"

#include <string>
#include <string_view>
#include <vector>

struct PicturePiece {
    wchar_t Letter = 0; // 0 for literal text
    std::size_t Count = 0;
    std::wstring Literal;
};

// A '/' in a short date picture stands for the date separator.
inline constexpr std::wstring_view DatePictureLetters = L"dMyg/";
inline constexpr std::wstring_view TimePictureLetters = L"hHmst";

std::vector<PicturePiece> SplitPicture(std::wstring_view picture, std::wstring_view letters);

// Takes the short date picture, and the date separator from it: '/' where the picture holds
// one (the marks around it are literal text that the picture writes by itself), else the
// literal text between its first two fields.
void ApplyShortDatePicture(RegionalSettings& settings, const std::wstring& picture);

// Takes the long time picture, and from it the clock style, the hour's leading zero, the place
// of the designator and the time separator. Returns whether the picture named the hour;
// nothing is taken from one that does not.
bool ApplyLongTimePicture(RegionalSettings& settings, const std::wstring& picture);

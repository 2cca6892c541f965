/*
 * Splits Windows date and time pictures into letter runs and literal pieces, then fills regional
 * settings from them. SplitPicture does the splitting, and ApplyShortDatePicture and
 * ApplyLongTimePicture read its pieces to pick the separators and clock style. Settings that a
 * picture gives no evidence for keep their earlier values.
 */
#include "RegionalTextPicture.h"

#include <algorithm>
#include <optional>

std::vector<PicturePiece> SplitPicture(std::wstring_view picture, std::wstring_view letters) {
    std::vector<PicturePiece> pieces;
    // Appends to the last piece when it is literal; after a letter run, or at the start, it opens
    // a new literal piece with Letter 0.
    auto literal = [&pieces](wchar_t c) {
        if (pieces.empty() || pieces.back().Letter != 0)
            pieces.push_back({});
        pieces.back().Literal += c;
    };
    bool quoted = false;
    for (std::size_t i = 0; i < picture.size(); ++i) {
        const wchar_t c = picture[i];
        if (c == L'\'') {
            // A doubled quote writes one quote and leaves the quoting state as it was.
            if (i + 1 < picture.size() && picture[i + 1] == L'\'') {
                literal(c);
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && letters.find(c) != std::wstring_view::npos) {
            // Repeats of one letter grow a single run, so "dd/MM" gives d×2, '/'×1, M×2; different
            // adjacent letters give separate runs.
            if (!pieces.empty() && pieces.back().Letter == c)
                ++pieces.back().Count;
            else
                pieces.push_back({c, 1, {}});
        } else {
            literal(c);
        }
    }
    return pieces;
}

namespace {

// The literal text between the first two letter runs, when there is one.
std::optional<std::wstring> SeparatorAfterFirstField(const std::vector<PicturePiece>& pieces) {
    // Only the first letter run counts: a leading literal is passed over, but "dM.y" gives no
    // separator.
    for (std::size_t i = 0; i + 2 < pieces.size(); ++i) {
        if (pieces[i].Letter != 0 && pieces[i + 1].Letter == 0 && pieces[i + 2].Letter != 0)
            return pieces[i + 1].Literal;
        if (pieces[i].Letter != 0)
            break;
    }
    return std::nullopt;
}

} // namespace

void ApplyShortDatePicture(RegionalSettings& settings, const std::wstring& picture) {
    settings.ShortDateFormat = picture;
    const std::vector<PicturePiece> pieces = SplitPicture(picture, DatePictureLetters);
    const bool slash = std::any_of(pieces.begin(), pieces.end(),
                                   [](const PicturePiece& piece) { return piece.Letter == L'/'; });
    if (slash)
        settings.DateSeparator = L"/";
    else if (auto separator = SeparatorAfterFirstField(pieces))
        settings.DateSeparator = *separator;
}

bool ApplyLongTimePicture(RegionalSettings& settings, const std::wstring& picture) {
    const std::vector<PicturePiece> pieces = SplitPicture(picture, TimePictureLetters);
    // pieces.size() marks "not found"; as the designator's default it also makes
    // DesignatorBeforeTime false.
    std::size_t hour = pieces.size();
    std::size_t designator = pieces.size();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const wchar_t letter = pieces[i].Letter;
        if ((letter == L'h' || letter == L'H') && hour == pieces.size())
            hour = i;
        else if (letter == L't' && designator == pieces.size())
            designator = i;
    }
    if (hour == pieces.size())
        return false;
    settings.LongTimeFormat = picture;
    settings.TwelveHourClock = pieces[hour].Letter == L'h';
    settings.HourLeadingZero = pieces[hour].Count >= 2;
    settings.DesignatorBeforeTime = designator < hour;
    // The separator is taken only from a literal lying directly between the hour and a minute run;
    // otherwise the old one stays.
    if (hour + 2 < pieces.size() && pieces[hour + 1].Letter == 0 && pieces[hour + 2].Letter == L'm')
        settings.TimeSeparator = pieces[hour + 1].Literal;
    return true;
}

#include "RegionalSettingsReader.h"

#include <algorithm>
#include <vector>

namespace {

// A date or time picture split into runs of one letter and the literal text between them.
struct PicturePiece {
    wchar_t Letter = 0; // 0 for literal text
    std::size_t Count = 0;
    std::wstring Literal;
};

// Letters inside single quotes are literal; two single quotes stand for one.
std::vector<PicturePiece> SplitPicture(const std::wstring& picture, std::wstring_view letters) {
    std::vector<PicturePiece> pieces;
    auto literal = [&pieces](wchar_t c) {
        if (pieces.empty() || pieces.back().Letter != 0)
            pieces.push_back({});
        pieces.back().Literal += c;
    };
    bool quoted = false;
    for (std::size_t i = 0; i < picture.size(); ++i) {
        const wchar_t c = picture[i];
        if (c == L'\'') {
            if (i + 1 < picture.size() && picture[i + 1] == L'\'') {
                literal(c);
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && letters.find(c) != std::wstring_view::npos) {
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

// The literal text between the first two letter runs, when there is one.
std::optional<std::wstring> SeparatorAfterFirstField(const std::vector<PicturePiece>& pieces) {
    for (std::size_t i = 0; i + 2 < pieces.size(); ++i) {
        if (pieces[i].Letter != 0 && pieces[i + 1].Letter == 0 && pieces[i + 2].Letter != 0)
            return pieces[i + 1].Literal;
        if (pieces[i].Letter != 0)
            break;
    }
    return std::nullopt;
}

void ApplyShortDateFormat(RegionalSettings& s, const std::wstring& picture) {
    s.ShortDateFormat = picture;
    const std::vector<PicturePiece> pieces = SplitPicture(picture, L"dMyg/");
    // A '/' of the system's picture stands for itself; the marks around it are literal text
    // that the picture writes by itself.
    const bool slash = std::any_of(pieces.begin(), pieces.end(),
                                   [](const PicturePiece& piece) { return piece.Letter == L'/'; });
    if (slash)
        s.DateSeparator = L"/";
    else if (auto separator = SeparatorAfterFirstField(pieces))
        s.DateSeparator = *separator;
}

// Returns whether the picture named the hour.
bool ApplyLongTimeFormat(RegionalSettings& s, const std::wstring& picture) {
    const std::vector<PicturePiece> pieces = SplitPicture(picture, L"hHmst");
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
    s.LongTimeFormat = picture;
    s.TwelveHourClock = pieces[hour].Letter == L'h';
    s.HourLeadingZero = pieces[hour].Count >= 2;
    s.DesignatorBeforeTime = designator < hour;
    if (hour + 2 < pieces.size() && pieces[hour + 1].Letter == 0 && pieces[hour + 2].Letter == L'm')
        s.TimeSeparator = pieces[hour + 1].Literal;
    return true;
}

} // namespace

RegionalSettings RegionalSettingsFrom(const LocaleInfoLookup& lookup) {
    RegionalSettings s;
    if (auto separator = lookup(LOCALE_SDATE); separator && !separator->empty())
        s.DateSeparator = *separator;
    if (auto separator = lookup(LOCALE_STIME); separator && !separator->empty())
        s.TimeSeparator = *separator;
    if (auto picture = lookup(LOCALE_SSHORTDATE); picture && !picture->empty())
        ApplyShortDateFormat(s, *picture);
    const auto timePicture = lookup(LOCALE_STIMEFORMAT);
    if (!timePicture || !ApplyLongTimeFormat(s, *timePicture)) {
        if (auto clock = lookup(LOCALE_ITIME))
            s.TwelveHourClock = *clock != L"1";
        if (auto zero = lookup(LOCALE_ITLZERO))
            s.HourLeadingZero = *zero == L"1";
        if (auto place = lookup(LOCALE_ITIMEMARKPOSN))
            s.DesignatorBeforeTime = *place == L"1";
    }
    // An empty designator is a real setting: the clock then shows none.
    if (auto am = lookup(LOCALE_S1159))
        s.AmDesignator = *am;
    if (auto pm = lookup(LOCALE_S2359))
        s.PmDesignator = *pm;
    if (auto decimal = lookup(LOCALE_SDECIMAL); decimal && !decimal->empty())
        s.DecimalSeparator = *decimal;
    return s;
}

RegionalSettings ReadRegionalSettings(const wchar_t* name) {
    RegionalSettings s = RegionalSettingsFrom([name](LCTYPE type) -> std::optional<std::wstring> {
        const int size = GetLocaleInfoEx(name, type, nullptr, 0);
        if (size <= 0)
            return std::nullopt;
        std::wstring text(static_cast<std::size_t>(size), L'\0');
        const int copied = GetLocaleInfoEx(name, type, text.data(), size);
        if (copied <= 0)
            return std::nullopt;
        text.resize(static_cast<std::size_t>(copied - 1));
        return text;
    });
    if (name)
        s.LocaleName = name;
    return s;
}

RegionalSettings ReadUserRegionalSettings() {
    return ReadRegionalSettings(LOCALE_NAME_USER_DEFAULT);
}

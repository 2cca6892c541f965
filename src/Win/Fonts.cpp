/*
 * Builds GDI fonts for a FontSpec at a DPI and keeps them in a per-DPI cache. CreateFontFor asks
 * the system which character sets have the face and drops the requested set when the face exists
 * only in others, keeping the face. FontCache makes each spec's font once per DPI and keeps the
 * fonts of the previous DPI alive across one change.
 */
#include "Fonts.h"

#include "Dpi.h"

#include <algorithm>
#include <vector>

namespace {

UniqueFont CreateExactly(const FontSpec& wanted, UINT dpi) {
    LOGFONTW lf{};
    // Negative: the character height, as the designs give it.
    lf.lfHeight = -Scale(wanted.Height, dpi);
    lf.lfWeight = wanted.Bold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = wanted.Underline;
    lf.lfCharSet = wanted.Charset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    // Longer face names are cut to leave room for the null; the zeroed LOGFONTW supplies it.
    const auto length = std::min(wanted.Face.size(), std::size(lf.lfFaceName) - 1);
    wanted.Face.copy(lf.lfFaceName, length);
    return UniqueFont(CreateFontIndirectW(&lf));
}

// The character sets the system has the face in; empty when it lacks the face.
std::vector<BYTE> CharsetsOf(const std::wstring& face) {
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    face.copy(lf.lfFaceName, std::min(face.size(), std::size(lf.lfFaceName) - 1));
    std::vector<BYTE> charsets;
    // The screen's device context, used only to enumerate fonts.
    const WindowDc screen(nullptr);
    EnumFontFamiliesExW(
        screen.get(), &lf,
        [](const LOGFONTW* found, const TEXTMETRICW*, DWORD, LPARAM list) -> int {
            // Every enumerated entry adds its character set, so the list can hold repeats;
            // returning 1 continues the enumeration.
            reinterpret_cast<std::vector<BYTE>*>(list)->push_back(found->lfCharSet);
            return 1;
        },
        reinterpret_cast<LPARAM>(&charsets), 0);
    return charsets;
}

} // namespace

UniqueFont CreateFontFor(const FontSpec& wanted, UINT dpi) {
    if (wanted.Charset != DEFAULT_CHARSET) {
        const std::vector<BYTE> charsets = CharsetsOf(wanted.Face);
        // The face lacks the character set here: keeping the face matters more.
        if (!charsets.empty() &&
            std::find(charsets.begin(), charsets.end(), wanted.Charset) == charsets.end()) {
            FontSpec anyCharset = wanted;
            anyCharset.Charset = DEFAULT_CHARSET;
            return CreateExactly(anyCharset, dpi);
        }
    }
    return CreateExactly(wanted, dpi);
}

void FontCache::SetDpi(UINT dpi) {
    if (dpi == dpi_)
        return;
    dpi_ = dpi;
    // Fonts of the old DPI move to retired_, so handles already given out survive this change; the
    // next change replaces retired_.
    retired_ = std::move(fonts_);
    // A moved-from map has an unspecified state, so it is cleared before reuse.
    fonts_.clear();
}

HFONT FontCache::Get(const FontSpec& wanted) {
    auto it = fonts_.find(wanted);
    if (it == fonts_.end())
        it = fonts_.emplace(wanted, CreateFontFor(wanted, dpi_)).first;
    // The cache keeps ownership; the handle stays valid until the second DPI change after this
    // call.
    return it->second.get();
}

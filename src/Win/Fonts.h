#pragma once
// Fonts by description, made for the DPI of the window that shows them.
#include "Handles.h"

#include <map>
#include <string>
#include <tuple>

struct FontSpec {
    std::wstring Face = L"Tahoma";
    // Character height in pixels at 96 DPI (internal leading not counted).
    int Height = 11;
    bool Bold = false;
    bool Underline = false;
    BYTE Charset = DEFAULT_CHARSET;

    bool operator==(const FontSpec&) const = default;
    bool operator<(const FontSpec& o) const {
        return std::tie(Face, Height, Bold, Underline, Charset) <
               std::tie(o.Face, o.Height, o.Bold, o.Underline, o.Charset);
    }
};

// Where the system has the face but not in the character set asked for, the face wins.
[[nodiscard]] UniqueFont CreateFontFor(const FontSpec& wanted, UINT dpi);

// The fonts of one window at its current DPI, made on first use.
class FontCache {
public:
    [[nodiscard]] UINT Dpi() const { return dpi_; }
    // Drops the fonts made for the old DPI; windows still using them must be given new ones.
    void SetDpi(UINT dpi);
    [[nodiscard]] HFONT Get(const FontSpec& wanted);

private:
    UINT dpi_ = 96;
    std::map<FontSpec, UniqueFont> fonts_;
    // The fonts of the DPI before, kept until the windows have been given the new ones.
    std::map<FontSpec, UniqueFont> retired_;
};

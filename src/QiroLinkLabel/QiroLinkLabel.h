#pragma once
#include "CustomControl.h"

#include <functional>
#include <string>

// A text label that shows itself as a hyperlink while the pointer is over it: in its active
// colour, underlined, with the hand pointer.
class TQiroLinkLabel : public CustomControl {
public:
    TQiroLinkLabel();

    // The font colour while the pointer is over the label.
    COLORREF ActiveFontColor = clBlue;
    // The font colour to go back to when the pointer leaves; saved afresh at each entry.
    COLORREF FSavedFontColor = clBlack;
    // Called after the enter and leave handling, also while designing.
    std::function<void(TQiroLinkLabel& Sender)> OnLinkEnter;
    std::function<void(TQiroLinkLabel& Sender)> OnLinkLeave;

    // The standard label settings and events.
    std::function<void()> OnClick;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;
    // Fits the label to its caption; a centred label keeps its centre.
    bool AutoSize = true;
    bool Centered = false;
    bool Transparent = true;
    // Draws "&" as an underline under the next character instead of as itself.
    bool ShowAccelChar = true;
    bool ShowHint = false;
    std::wstring Hint;
    // The label is being edited in a form designer: it keeps its look under the pointer.
    bool Designing = false;

    void ApplyFont(FontCache& fonts, const FontSpec& windowFont) override;

    // The pointer entered or left the label.
    void MouseEnter();
    void MouseLeave();

    // The font as the label paints it now.
    [[nodiscard]] const FontSpec& CurrentFontSpec() const { return spec_; }
    [[nodiscard]] HFONT CurrentFont() const { return font_.get(); }

protected:
    void Make(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle) override;
    const wchar_t* ClassName() const override { return L"TQiroLinkLabel"; }
    std::optional<LRESULT> OnMessage(Message& message) override;
    RECT Layout(UINT dpi, const std::wstring& text) const override;
    [[nodiscard]] long AccessibleRole(HWND hwnd) const override;

private:
    void SetUnderline(bool underline);
    void Refont();
    void Paint();
    [[nodiscard]] UINT TextFormat() const;

    FontSpec spec_;
    UniqueFont font_;
    UINT dpi_ = 96;
    bool hovering_ = false;
    bool pressed_ = false;
};

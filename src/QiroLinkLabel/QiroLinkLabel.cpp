#include "QiroLinkLabel.h"

#include "Dpi.h"
#include "HighContrast.h"

#include <oleacc.h>

TQiroLinkLabel::TQiroLinkLabel() {
    FSavedFontColor = clBlack;
    ActiveFontColor = clBlue;
    Transparent = true;
}

void TQiroLinkLabel::Make(HWND parent, int id, const std::wstring& text, DWORD style,
                          DWORD exStyle) {
    // Black unless the design gives the label a colour of its own.
    if (Design().FontColor == clDefault)
        MutableDesign().FontColor = clBlack;
    CustomControl::Make(parent, id, text, style, exStyle);
    if (!ShowHint || Hint.empty())
        return;
    // The tooltip watches the label's pointer messages itself and lives as long as the window.
    HWND tip = CreateWindowExW(
        WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetAncestor(parent, GA_ROOT),
        nullptr, GetModuleHandleW(nullptr), nullptr);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(Handle());
    tool.lpszText = Hint.data();
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TQiroLinkLabel::ApplyFont(FontCache& fonts, const FontSpec& windowFont) {
    dpi_ = fonts.Dpi();
    spec_ = Design().Font.value_or(windowFont);
    Refont();
}

void TQiroLinkLabel::Refont() {
    font_ = CreateFontFor(spec_, dpi_);
    // Before the window exists there is nothing to repaint (and a null window means all).
    if (Handle())
        InvalidateRect(Handle(), nullptr, TRUE);
}

void TQiroLinkLabel::SetUnderline(bool underline) {
    // Only the underline changes; boldness and the rest stay as they are.
    spec_.Underline = underline;
    MutableDesign().Font = spec_;
    Refont();
}

UINT TQiroLinkLabel::TextFormat() const {
    UINT format = DT_SINGLELINE | DT_EXPANDTABS;
    if (!ShowAccelChar)
        format |= DT_NOPREFIX;
    if (Centered)
        format |= DT_CENTER;
    return format;
}

RECT TQiroLinkLabel::Layout(UINT dpi, const std::wstring& text) const {
    return AutoSize ? Fitted(dpi, text, font_.get(), TextFormat(), Centered)
                    : CustomControl::Layout(dpi, text);
}

void TQiroLinkLabel::MouseEnter() {
    if (OnMouseEnter)
        OnMouseEnter();
    if (!Designing) {
        ControlDesign& look = MutableDesign();
        FSavedFontColor = look.FontColor;
        look.FontColor = ActiveFontColor;
        look.Cursor = IDC_HAND;
        SetUnderline(true);
    }
    if (OnLinkEnter)
        OnLinkEnter(*this);
}

void TQiroLinkLabel::MouseLeave() {
    if (OnMouseLeave)
        OnMouseLeave();
    if (!Designing) {
        ControlDesign& look = MutableDesign();
        look.FontColor = FSavedFontColor;
        // The default pointer, whatever the label had before the pointer came.
        look.Cursor = nullptr;
        SetUnderline(false);
    }
    if (OnLinkLeave)
        OnLinkLeave(*this);
}

void TQiroLinkLabel::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(WindowHandle(), &ps);
    RECT r;
    GetClientRect(WindowHandle(), &r);
    // Transparent: what shows through is the face of the panel the label lies on.
    const COLORREF back =
        Transparent ? GetSysColor(COLOR_BTNFACE) : ResolveColor(Design().Color, COLOR_BTNFACE);
    SetBkColor(dc, back);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkMode(dc, TRANSPARENT);
    // With high contrast on, a link takes the system's colour for links.
    const COLORREF text = HighContrastOn() ? GetSysColor(COLOR_HOTLIGHT)
                                           : ResolveColor(Design().FontColor, COLOR_WINDOWTEXT);
    SetTextColor(dc, IsWindowEnabled(WindowHandle()) ? text : GetSysColor(COLOR_GRAYTEXT));
    const std::wstring caption = Text();
    {
        ScopedSelect select(dc, font_.get());
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r, TextFormat());
    }
    // The focus mark, unless the user works with the mouse alone (the window hides it then).
    if (GetFocus() == WindowHandle() &&
        !(SendMessageW(WindowHandle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        DrawFocusRect(dc, &r);
    }
    EndPaint(WindowHandle(), &ps);
}

std::optional<LRESULT> TQiroLinkLabel::OnMessage(Message& message) {
    switch (message.Msg) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SETTEXT:
    case WM_ENABLE:
        return message.DefaultThen([this] { InvalidateRect(WindowHandle(), nullptr, TRUE); });
    case WM_MOUSEMOVE:
        if (!hovering_) {
            hovering_ = true;
            // Asks for the message that tells when the pointer has left.
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, WindowHandle(), 0};
            TrackMouseEvent(&track);
            MouseEnter();
        }
        return 0;
    case WM_MOUSELEAVE:
        pressed_ = false;
        if (hovering_) {
            hovering_ = false;
            MouseLeave();
        }
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(message.LParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, Design().Cursor ? Design().Cursor : IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_GETDLGCODE:
        // Enter opens the link instead of pressing the window's default button.
        return WantEnter(message);
    case WM_KEYDOWN: {
        const bool repeated = (message.LParam & (1 << 30)) != 0;
        if ((message.WParam == VK_RETURN || message.WParam == VK_SPACE) && !repeated) {
            if (OnClick)
                OnClick();
            return 0;
        }
        break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
        return message.DefaultThen([this] { InvalidateRect(WindowHandle(), nullptr, TRUE); });
    case WM_LBUTTONDOWN:
        pressed_ = true;
        return 0;
    case WM_LBUTTONUP:
        if (pressed_) {
            pressed_ = false;
            if (OnClick)
                OnClick();
        }
        return 0;
    default:
        break;
    }
    return CustomControl::OnMessage(message);
}

long TQiroLinkLabel::AccessibleRole(HWND) const {
    return ROLE_SYSTEM_LINK;
}

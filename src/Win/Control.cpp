/*
 * Base for the program's native child controls: it keeps a control's design, creates its window
 * and routes that window's messages to the object. Create stores the design, picks the font and
 * calls the overridable Make; by default Make creates the window at the rectangle from Layout
 * through CreateNative, which subclasses the window and records the object in a window property.
 * SubclassProc passes each message through Deliver to AnswerGetObject and then OnMessage, and
 * removes the hook on WM_NCDESTROY. A parent passes colour, command, notify and owner-draw
 * messages to ReflectToControl, which finds the object through the property and calls Reflected.
 * The destructor removes whatever hooks remain.
 */
#include "Control.h"

#include "Dpi.h"
#include "HighContrast.h"
#include "NumberText.h"
#include "TabControl.h"
#include "UserError.h"

namespace {

// The same id is used to install and remove the hook; together with SubclassProc it identifies
// this hook on each window.
constexpr UINT_PTR SubclassId = 1;
// The property naming the control object of a native control's window.
constexpr wchar_t ControlProperty[] = L"Zelvora.Control";

// Text of a window as a string.
std::wstring WindowText(HWND hwnd) {
    // The length may be larger than the text, so the string is cut to what was actually copied; a
    // failure gives an empty string.
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

} // namespace

COLORREF ResolveColor(COLORREF color, int systemIndex) {
    // High contrast replaces even colours the design sets, so the user's system colours win.
    return color == clDefault || HighContrastOn() ? GetSysColor(systemIndex) : color;
}

void Control::Create(HWND parent, const ControlDesign& design, FontCache& fonts,
                     const FontSpec& windowFont, int id, const std::wstring& text, DWORD style,
                     DWORD exStyle) {
    // The order matters: the font comes from the design, and CreateNative, called through Make,
    // sends the font to the new window.
    design_ = design;
    ApplyFont(fonts, windowFont);
    Make(parent, id, text, style, exStyle);
}

void Control::Make(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle) {
    CreateNative(parent, id, text, style, exStyle, Layout(WindowDpi(parent), text));
}

void Control::CreateNative(HWND parent, int id, const std::wstring& text, DWORD style,
                           DWORD exStyle, const RECT& at) {
    // Recorded from the style, so later calls to ShowNative agree with how the window was created.
    visible_ = (style & WS_VISIBLE) != 0;
    Id = id;
    // WS_CHILD is always set; the id goes in the menu parameter, where GetDlgItem and
    // WM_MEASUREITEM's CtlID find it.
    handle_ = CreateWindowExW(exStyle, ClassName(), text.c_str(), WS_CHILD | KindStyle() | style,
                              at.left, at.top, at.right - at.left, at.bottom - at.top, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
    if (!handle_)
        throw UserError(L"Cannot create the control");
    // The hook is installed only after CreateWindowExW returns, so messages sent while the window
    // is being made never reach OnMessage or Reflected.
    Subclass(handle_);
    if (font_)
        SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

RECT Control::Scaled(UINT dpi) const {
    const Bounds& place = design_.Place;
    // The origin is in pixels and is added unscaled; the design's place is at 96 DPI and is
    // scaled.
    const int left = design_.Origin.x + Scale(place.Left, dpi);
    const int top = design_.Origin.y + Scale(place.Top, dpi);
    return {left, top, left + Scale(place.Width, dpi), top + Scale(place.Height, dpi)};
}

RECT Control::Layout(UINT dpi, const std::wstring&) const {
    // The default ignores the text; overrides may fit the rectangle to the text, for instance with
    // Fitted.
    return Scaled(dpi);
}

void Control::Place(POINT origin, UINT dpi) {
    design_.Origin = origin;
    // The rectangle is computed again for the current text and DPI, and the window is repainted at
    // its new place.
    const RECT at = Layout(dpi, Text());
    MoveWindow(handle_, at.left, at.top, at.right - at.left, at.bottom - at.top, TRUE);
}

void Control::ApplyFont(FontCache& fonts, const FontSpec& windowFont) {
    // The control's own font if the design sets one, the window's otherwise; before the window
    // exists, the font is only stored.
    font_ = fonts.Get(design_.Font.value_or(windowFont));
    if (handle_)
        SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
}

bool Control::Enabled() const {
    // False once the window is gone or before it is made.
    return handle_ && IsWindowEnabled(handle_);
}

void Control::SetEnabled(bool enabled) {
    EnableWindow(handle_, enabled);
}

void Control::SetVisible(bool visible) {
    visible_ = visible;
    ShowNative();
}

void Control::SetPageShown(bool shown) {
    pageShown_ = shown;
    ShowNative();
}

void Control::ShowNative() {
    // The window is shown only while both the control and its page are visible; SW_SHOWNA shows it
    // without activating it.
    if (handle_)
        ShowWindow(handle_, visible_ && pageShown_ ? SW_SHOWNA : SW_HIDE);
}

std::wstring Control::Text() const {
    return WindowText(handle_);
}

void Control::SetText(const std::wstring& text) {
    SetWindowTextW(handle_, text.c_str());
}

void Control::SetFocus() {
    ::SetFocus(handle_);
}

bool Control::Focused() const {
    HWND focus = GetFocus();
    // Also true when the focus is in a child window, such as the text field inside a combo box.
    return focus && (focus == handle_ || IsChild(handle_, focus));
}

std::optional<LRESULT> Control::Reflected(UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX: {
        const COLORREF color = design_.Color;
        const bool seeThrough = color == clDefault && design_.Backdrop && SeeThrough();
        // With neither colour set and no see-through backdrop, the parent's default handling picks
        // the colours.
        if (design_.FontColor == clDefault && color == clDefault && !seeThrough)
            return std::nullopt;
        HDC dc = reinterpret_cast<HDC>(wParam);
        const bool enabled = IsWindowEnabled(handle_);
        // A disabled control always has gray text, whatever the design says.
        SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT)
                                  : ResolveColor(design_.FontColor, COLOR_WINDOWTEXT));
        if (seeThrough) {
            SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<LRESULT>(design_.Backdrop->PageBrush(dc, handle_));
        }
        // Edit fields and lists take the window colour; labels and buttons take the button face.
        const bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
        SetBkColor(dc, ResolveColor(color, field ? COLOR_WINDOW : COLOR_BTNFACE));
        // System brushes are not the control's to delete; a brush of its own colour is made on
        // first use and then kept.
        if (color == clDefault || HighContrastOn())
            return reinterpret_cast<LRESULT>(
                GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE));
        if (!brush_)
            brush_.reset(CreateSolidBrush(color));
        return reinterpret_cast<LRESULT>(brush_.get());
    }
    default:
        return std::nullopt;
    }
}

Control::~Control() {
    // Removes the hook from every window still hooked; only the main window carries the property.
    for (HWND hwnd : subclassed_) {
        RemoveWindowSubclass(hwnd, SubclassProc, SubclassId);
        if (hwnd == handle_)
            RemovePropW(hwnd, ControlProperty);
    }
}

void Control::Subclass(HWND hwnd) {
    // A failed hook throws, as a failed window does.
    if (!SetWindowSubclass(hwnd, SubclassProc, SubclassId, reinterpret_cast<DWORD_PTR>(this)))
        throw UserError(L"Cannot create the control");
    subclassed_.push_back(hwnd);
    // Only the main window gets the property, so FromHandle finds the object by that window alone.
    if (hwnd == handle_)
        SetPropW(hwnd, ControlProperty, this);
}

void Control::Unhooked(HWND hwnd) {
    std::erase(subclassed_, hwnd);
    // Once the main window is gone, `handle_` is null, and Enabled then reports false.
    if (hwnd == handle_)
        handle_ = nullptr;
}

std::optional<LRESULT> Control::OnMessage(Message& message) {
    // The design's cursor applies only over the client area, which is what the low word of lParam
    // reports; elsewhere the default cursor stays.
    if (message.Msg == WM_SETCURSOR && design_.Cursor && LOWORD(message.LParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, design_.Cursor));
        return TRUE;
    }
    return std::nullopt;
}

LRESULT CALLBACK Control::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR self) {
    auto* control = reinterpret_cast<Control*>(self);
    // The last message a window gets: the property and the hook go first, so nothing finds the
    // object through this window afterwards.
    if (msg == WM_NCDESTROY) {
        RemovePropW(hwnd, ControlProperty);
        RemoveWindowSubclass(hwnd, SubclassProc, SubclassId);
        control->Unhooked(hwnd);
        return DefSubclassProc(hwnd, msg, wParam, lParam);
    }
    // Through the barrier every window has: what the handler leaves, or what it failed on,
    // takes the control's own path, once.
    Message message(hwnd, msg, wParam, lParam, DefSubclassProc);
    return Deliver(message, [control](Message& m) {
        // A WM_GETOBJECT that the accessibility object answers never reaches OnMessage.
        if (auto answer = control->AnswerGetObject(m))
            return answer;
        return control->OnMessage(m);
    });
}

std::optional<LRESULT> Control::AnswerGetObject(const Message& message) const {
    if (message.Msg != WM_GETOBJECT)
        return std::nullopt;
    // The role is asked for the window that got the message, so one control can report different
    // roles for its own windows; the description is left to the system.
    return AnswerAccessibleObject(message.Hwnd, message.WParam, message.LParam,
                                  {design_.AccessibleName, AccessibleRole(message.Hwnd), {}});
}

Control* Control::FromHandle(HWND hwnd) {
    // Null for a null handle, and also for any window without the property, such as a window of
    // another kind.
    return hwnd ? static_cast<Control*>(GetPropW(hwnd, ControlProperty)) : nullptr;
}

std::optional<LRESULT> ReflectToControl(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND child = nullptr;
    switch (msg) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
    case WM_COMMAND:
        child = reinterpret_cast<HWND>(lParam);
        break;
    case WM_NOTIFY:
        child = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
        break;
    case WM_DRAWITEM:
        child = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
        break;
    case WM_MEASUREITEM:
        child = GetDlgItem(
            parent, static_cast<int>(reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID));
        break;
    default:
        return std::nullopt;
    }
    Control* control = Control::FromHandle(child);
    // Windows that are not one of the program's controls get the parent's own handling.
    if (!control)
        return std::nullopt;
    return control->Reflected(msg, wParam, lParam);
}

RECT Control::Fitted(UINT dpi, const std::wstring& text, HFONT font, UINT format,
                     bool centered) const {
    // A memory context measures as the screen does, and needs no window yet.
    RECT r{};
    {
        const UniqueDc dc(CreateCompatibleDC(nullptr));
        ScopedSelect select(dc.get(), font);
        // DT_CALCRECT only measures: it fills `r` with the text's size and draws nothing. The font
        // is deselected before the context is freed, when the block ends.
        DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
    }
    RECT at = Scaled(dpi);
    if (centered)
        at.left += (at.right - at.left - r.right) / 2;
    // A little room on the right: rendering may place the last glyph past the measured width.
    at.right = at.left + r.right + Scale(3, dpi);
    // The height is the text's own height, whatever the design's height is.
    at.bottom = at.top + r.bottom;
    return at;
}

void ThrowListIndexError(int index) {
    // The message includes the bad index as decimal text.
    throw UserError(L"List index out of bounds (" + DecimalText(index) + L")");
}

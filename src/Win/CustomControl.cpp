/*
 * CustomControl creates its window through an embedded Host, which passes each message to the
 * control's virtual OnMessage. Panel is one such control: it lets the pointer through to what lies
 * over it, fills itself with the button face colour and, when Bevelled, draws a two-pixel edge.
 */
#include "CustomControl.h"

#include "Dpi.h"

void CustomControl::Make(HWND parent, int id, const std::wstring& text, DWORD style,
                         DWORD exStyle) {
    Id = id;
    // The first rectangle comes from the parent's DPI, so a control made on a scaled window starts
    // at the right size.
    host_.Create(ClassName(), text, WS_CHILD | KindStyle() | style, exStyle, parent,
                 Layout(WindowDpi(parent), text));
    SetHandle(host_.Handle());
    // The id is written after creation, so messages and lookups by id find this control.
    SetWindowLongPtrW(Handle(), GWLP_ID, id);
    SetVisible((style & WS_VISIBLE) != 0);
}

namespace {

// One pixel of edge: `topLeft` along the top and left, `bottomRight` along the others.
void Frame(HDC dc, RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    // ExtTextOutW with ETO_OPAQUE and no text fills `part` with the background colour, a solid
    // fill without a brush.
    auto line = [dc](int l, int t, int w, int h, COLORREF c) {
        SetBkColor(dc, c);
        const RECT part{l, t, l + w, t + h};
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &part, nullptr, 0, nullptr);
    };
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    line(r.left, r.top, w, 1, topLeft);
    line(r.left, r.top, 1, h, topLeft);
    line(r.left, r.bottom - 1, w, 1, bottomRight);
    line(r.right - 1, r.top, 1, h, bottomRight);
    // Shrinking `r` by a pixel lets a second Frame call draw just inside this one.
    InflateRect(&r, -1, -1);
}

} // namespace

std::optional<LRESULT> Panel::OnMessage(Message& message) {
    switch (message.Msg) {
    case WM_NCHITTEST:
        // The controls over it take the pointer; the panel itself takes nothing.
        return HTTRANSPARENT;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(WindowHandle(), &ps);
        RECT r;
        GetClientRect(WindowHandle(), &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        if (Bevelled) {
            const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
            const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
            // Light over shadow gives the raised outer edge; the swapped call lowers the inner
            // edge, and `r` ends two pixels in on each side.
            Frame(dc, r, light, shadow);
            Frame(dc, r, shadow, light);
        }
        EndPaint(WindowHandle(), &ps);
        return 0;
    }
    default:
        return CustomControl::OnMessage(message);
    }
}

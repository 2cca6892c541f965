// The fair floor for start-up: the options window's controls, fonts and pictures, the tray icon
// and the tray menu, made with plain Win32 calls in one pass. Every control is made at its final
// place and size; self-sizing labels are measured on a memory DC first.
#include "Branding.h"
#include "PictureStrip.h"
#include "Resources.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <initializer_list>
#include <utility>

namespace {

// The class name and the window title, the product name, together let a later start find the
// running window with FindWindowW.
constexpr wchar_t WindowClass[] = L"RawFloorApp";
constexpr wchar_t PanelClass[] = L"RawFloorPanel";
constexpr wchar_t LinkClass[] = L"RawFloorLink";
// Sent by a later start: show the window.
constexpr UINT WM_SHOWASKED = WM_APP + 2;
// The tray icon's callback message. After NOTIFYICON_VERSION_4 is set, LOWORD(lParam) holds the
// event and wParam holds the anchor point.
constexpr UINT WM_TRAY = WM_APP + 1;
constexpr UINT TrayId = 1;
// Child ids count up from here through app.NextId in creation order. Apply and Close read their
// ids back with GetDlgCtrlID instead of fixing them here.
constexpr int FirstControlId = 1000;
// AddMenuItem hands out tray menu ids in insertion order from here. The trace: Options 40001,
// separator 40002, Action 40003 (reserved), submenu 40004 to 40009, separator 40010, Disable
// 40011, separator 40012, Exit 40013, which is FirstCommand + 12. Inserting or removing an item
// shifts ExitCommand.
constexpr UINT FirstCommand = 40001;
constexpr UINT OptionsCommand = FirstCommand;
constexpr UINT ExitCommand = FirstCommand + 12;
// The initial capacity of the shared image list. Indexes 0 to 3 are the four actions in the combo,
// and the Apply and Close buttons use 7 and 8.
constexpr int ImageCount = 9;
// Design pixels at 96 DPI. For example, at 144 DPI Scale turns 24 into 36.
constexpr int ImageSize = 24;
// Design size of the client area: the tab control takes 376 of the 420 rows and the bottom panel
// the remaining 44.
constexpr int ClientWidth = 362;
constexpr int ClientHeight = 420;
// The same style bits go to CreateWindowExW and to AdjustWindowRectExForDpi, so the outer size
// computed in CentredPlace matches the window actually made.
constexpr DWORD WindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME;
constexpr DWORD WindowExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// Short names for style bits used in the control tables below. Stop begins a new group and is a
// Tab stop for IsDialogMessageW.
constexpr DWORD Shown = WS_VISIBLE;
constexpr DWORD Off = WS_DISABLED;
constexpr DWORD Stop = WS_TABSTOP | WS_GROUP;

// How the window paints a control's background (kept in the control's GWLP_USERDATA).
enum Look : LONG_PTR { Native = 0, SeeThrough, GrayText, CreamField };

// Bottom marks controls outside the pages: they are placed from the client origin and are not
// recorded in Pages. The other values index Pages and PageCount and match the tab indexes inserted
// in CreateControls.
enum Page { Bottom = -1, JobSchedule = 0, Shortcuts = 1, About = 2 };

// A place in pixels at 96 DPI: left and top within its area, width and height.
struct Box {
    int Left, Top, Width, Height;
};

// A place in pixels in the window's client area.
struct Pixels {
    int Left, Top, Width, Height;
};

// One per link window. LinkProc reaches it through GWLP_USERDATA, so it lives in app.Links for as
// long as the window does. Format is the same one Fitted measured with.
struct LinkLook {
    HFONT Font;
    COLORREF Color;
    UINT Format;
};

// Shown records whether the control was asked to be visible. ShowPage shows only those, so
// controls made without WS_VISIBLE stay hidden when their page comes up.
struct PageControl {
    HWND Handle;
    bool Shown;
};

// The one state shared by every procedure in this file; the window, page, link and panel
// procedures all read it.
struct App {
    HINSTANCE Instance = nullptr;
    UINT Dpi = 96;
    HWND Window = nullptr;
    HWND Tab = nullptr;
    HWND JobList = nullptr;
    HWND WeekDays = nullptr;
    // The control that had the focus when the window was last deactivated.
    HWND LastFocus = nullptr;
    // Top left of the tab control's display area in client pixels. It is set once the tabs exist,
    // and At adds it to every page control's place.
    POINT PageOrigin{};
    // The next child id. Each ChildAt call takes one, including the hidden statics.
    int NextId = FirstControlId;
    // Zero until the buttons are made. WM_COMMAND compares against these values.
    int ApplyId = 0;
    int CloseId = 0;
    // A memory DC for measuring text. It exists only during CreateControls, which deletes it at
    // the end, so Fitted works only while that runs.
    HDC Measure = nullptr;
    HFONT WindowFont = nullptr;
    HIMAGELIST Images = nullptr;
    // The pictures at the image list's size, straight alpha.
    PictureRow Pictures;
    HBRUSH Cream = nullptr;
    // A picture of the tab control's face, for the controls that show it through.
    HBITMAP Face = nullptr;
    HBRUSH FaceBrush = nullptr;
    HMENU Menu = nullptr;
    NOTIFYICONDATAW Tray{};
    // Each page's controls in creation order, up to 40 per page, filled by ChildAt and walked by
    // ShowPage.
    PageControl Pages[3][40]{};
    int PageCount[3]{};
    // Indexes 0 to 2 are the About page's three links, written by Link.
    LinkLook Links[3]{};
};

App app;

// MulDiv rounds rather than truncates. For example, 11 at 144 DPI gives 16.5, which becomes 17,
// and 13 at 120 DPI gives 16.25, which becomes 16.
int Scale(int designPixels) {
    return MulDiv(designPixels, static_cast<int>(app.Dpi), 96);
}

// A negative lfHeight asks for the character height rather than the cell height, scaled to the
// DPI. For example, 11 at 96 DPI gives -11.
HFONT MakeFont(const wchar_t* face, int height, bool bold = false, BYTE charset = DEFAULT_CHARSET) {
    LOGFONTW lf{};
    lf.lfHeight = -Scale(height);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = charset;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

// The About page asks for Times New Roman in its Arabic character set; where the face lacks
// that set, keeping the face matters more.
BYTE SerifCharset() {
    // With DEFAULT_CHARSET the enumeration reports the face once for each character set it has, so
    // the callback sees every set of Times New Roman.
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, L"Times New Roman", LF_FACESIZE);
    struct Found {
        bool Any = false;
        bool Arabic = false;
    } found;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(
        dc, &lf,
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM param) -> int {
            auto& f = *reinterpret_cast<Found*>(param);
            // Returning 1 keeps the enumeration going, so a later Arabic entry is still seen.
            f.Any = true;
            f.Arabic = f.Arabic || font->lfCharSet == ARABIC_CHARSET;
            return 1;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    // Three cases. If the face is found without an Arabic set, the result is DEFAULT_CHARSET so
    // the face is kept. If it is found with one, the result is ARABIC_CHARSET. If the face is not
    // found at all, the result is also ARABIC_CHARSET.
    return found.Any && !found.Arabic ? DEFAULT_CHARSET : ARABIC_CHARSET;
}

// Where a designed place lies at the window's DPI; pages count from the page area.
Pixels At(int page, Box b) {
    // For example, if PageOrigin were (2,22) at 96 DPI, the box {16,18,326,13} would land at
    // (18,40). A Bottom control with the same box would land at (16,18).
    const POINT origin = page == Bottom ? POINT{0, 0} : app.PageOrigin;
    return {origin.x + Scale(b.Left), origin.y + Scale(b.Top), Scale(b.Width), Scale(b.Height)};
}

// Makes a child control at its final place; controls of a page other than the first start
// hidden and show with their page.
HWND ChildAt(int page, const wchar_t* cls, const wchar_t* text, DWORD style, Pixels at, HFONT font,
             DWORD exStyle = 0, Look look = Native, LPVOID param = nullptr) {
    // This is read before WS_VISIBLE is stripped, so a later page still records whether the
    // control should appear with its page.
    const bool shown = (style & WS_VISIBLE) != 0;
    // Shortcuts and About start hidden. Bottom (-1) and Job Schedule keep their visibility, since
    // the first tab is the one selected.
    if (page > JobSchedule)
        style &= ~WS_VISIBLE;
    HWND hwnd = CreateWindowExW(
        exStyle, cls, text, WS_CHILD | style, at.Left, at.Top, at.Width, at.Height, app.Window,
        reinterpret_cast<HMENU>(INT_PTR{app.NextId++}), app.Instance, param);
    if (font)
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Native controls keep GWLP_USERDATA at zero, so ControlColor returns 0 for them and default
    // colouring applies.
    if (look != Native)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, look);
    // Bottom controls are not recorded, so ShowPage never hides them.
    if (page != Bottom)
        app.Pages[page][app.PageCount[page]++] = {hwnd, shown};
    return hwnd;
}

// The same as ChildAt, with the place given in design pixels relative to the page or client area.
HWND Child(int page, const wchar_t* cls, const wchar_t* text, DWORD style, Box designed, HFONT font,
           DWORD exStyle = 0, Look look = Native, LPVOID param = nullptr) {
    return ChildAt(page, cls, text, style, At(page, designed), font, exStyle, look, param);
}

// The place of a label as wide and high as its text, a little room on the right; a centred
// one keeps the centre of its designed place.
Pixels Fitted(int page, Box designed, const wchar_t* text, HFONT font, UINT format) {
    // With an empty rectangle and DT_CALCRECT, DrawTextW reports the text's width in r.right and
    // its height in r.bottom, and draws nothing.
    RECT r{};
    SelectObject(app.Measure, font);
    DrawTextW(app.Measure, text, -1, &r, format | DT_CALCRECT);
    Pixels at = At(page, designed);
    // This keeps the centre of the designed place. For example, with a designed width of 248 and
    // text 200 wide, Left moves right by 24.
    if (format & DT_CENTER)
        at.Left += (at.Width - r.right) / 2;
    // The small margin on the right, scaled. At 96 DPI it adds 3 pixels to the measured width.
    at.Width = r.right + Scale(3);
    at.Height = r.bottom;
    return at;
}

// Makes a static control sized by Fitted, so the control's own drawing has to match the way the
// text was measured.
HWND Label(int page, const wchar_t* text, DWORD style, Box designed, HFONT font, Look look) {
    // SS_LEFT is the zero type. Turning it into SS_LEFTNOWORDWRAP stops the control from wrapping
    // a text that was measured as one line.
    if ((style & SS_TYPEMASK) == SS_LEFT)
        style |= SS_LEFTNOWORDWRAP;
    UINT format = DT_SINGLELINE | DT_EXPANDTABS;
    // This keeps the measurement the same as the drawing: without DT_NOPREFIX, "&Action" is
    // measured without its ampersand.
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    return ChildAt(page, L"Static", text, style, Fitted(page, designed, text, font, format), font,
                   0, look);
}

// The link's font, colour and format are stored in app.Links[index], and its address goes in as
// the create parameter, which LinkProc picks up in WM_NCCREATE.
HWND Link(int index, const wchar_t* text, Box designed, HFONT font, COLORREF color,
          bool centered = false) {
    const UINT format = DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX | (centered ? DT_CENTER : 0);
    app.Links[index] = {font, color, format};
    return ChildAt(About, LinkClass, text, Shown, Fitted(About, designed, text, font, format),
                   nullptr, 0, Native, &app.Links[index]);
}

// Offsets inside an area; width and height are taken as given. For example, In(schedule, 32, 32,
// 113, 17) gives {40, 122, 113, 17}.
constexpr Box In(Box area, int left, int top, int width, int height) {
    return {area.Left + left, area.Top + top, width, height};
}

// Prints the tab control's client area once into a bitmap and makes a pattern brush from it. It
// must run after the tabs are inserted so the snapshot includes them.
void SnapshotFace() {
    RECT r;
    GetClientRect(app.Tab, &r);
    HDC screen = GetDC(app.Tab);
    HDC memory = CreateCompatibleDC(screen);
    app.Face = CreateCompatibleBitmap(screen, r.right, r.bottom);
    HGDIOBJ old = SelectObject(memory, app.Face);
    // Without a theme the control leaves its inside to the background.
    FillRect(memory, &r, GetSysColorBrush(COLOR_BTNFACE));
    // PRF_CLIENT asks the control to paint only its client area into the memory DC.
    SendMessageW(app.Tab, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(app.Tab, screen);
    app.FaceBrush = CreatePatternBrush(app.Face);
}

// The face brush lined up for painting into a device context of `control`.
HBRUSH FaceFor(HDC dc, HWND control) {
    POINT at{0, 0};
    MapWindowPoints(control, app.Tab, &at, 1);
    SetBrushOrgEx(dc, -at.x, -at.y, nullptr);
    return app.FaceBrush;
}

// A frame lies beneath the controls in it (WS_CLIPSIBLINGS) and leaves its inside unpainted:
// the face goes there first.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    // The update region has to be read before DefSubclassProc's BeginPaint validates it. Filling
    // only inside that region avoids painting over parts that are not being redrawn.
    if (msg == WM_PAINT) {
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        // ERROR and NULLREGION fall below this test, so only a simple or complex region gets a
        // fill.
        if (GetUpdateRgn(hwnd, update, FALSE) > NULLREGION) {
            HDC dc = GetDC(hwnd);
            ExtSelectClipRgn(dc, update, RGN_AND);
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(dc, &r, FaceFor(dc, hwnd));
            ReleaseDC(hwnd, dc);
        }
        DeleteObject(update);
    }
    // The group box then draws its border and caption over the face.
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

HWND Frame(int page, const wchar_t* caption, Box at) {
    // SeeThrough makes the caption's background come from the face brush in ControlColor.
    HWND frame = Child(page, L"Button", caption, Shown | BS_GROUPBOX | WS_CLIPSIBLINGS, at,
                       app.WindowFont, 0, SeeThrough);
    SetWindowSubclass(frame, FrameProc, 1, 0);
    return frame;
}

// Selects the first item. On an empty list, CB_SETCURSEL 0 leaves nothing selected.
void AddCombo(HWND combo, std::initializer_list<const wchar_t*> items) {
    for (const wchar_t* item : items)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

// A combo box's window height includes its dropped list, which depends on the font.
void DropDownHeight(HWND combo, Box designed, int count) {
    // The item height is already in device pixels, so only the designed box is scaled. For
    // example, a box 30 high with 16 rows of 20 gives 30 + 320 + 2 = 352.
    const auto item = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    SetWindowPos(combo, nullptr, 0, 0, Scale(designed.Width),
                 Scale(designed.Height) + count * item + 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A null format keeps the format that the DTS_ style implies.
HWND TimePicker(Box at, DWORD style, const wchar_t* format) {
    HWND picker = Child(JobSchedule, DATETIMEPICK_CLASSW, L"", style, at, app.WindowFont);
    if (format)
        SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format));
    return picker;
}

HWND HotKey(Box area, int top) {
    HWND field = Child(Shortcuts, HOTKEY_CLASSW, L"", Shown | Off | Stop,
                       In(area, 117, top, 129, 19), app.WindowFont);
    // A bare key, or one with only Shift, only Ctrl or only Alt, is invalid. The control adds
    // Shift+Ctrl+Alt in its place.
    SendMessageW(field, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S | HKCOMB_C | HKCOMB_A,
                 MAKELPARAM(HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT, 0));
    return field;
}

// Pictures first..first+count-1 side by side in a 32-bit DIB section; premultiplied for menus.
HBITMAP PictureBitmap(int first, int count, bool premultiply) {
    // The negative height makes a top-down DIB. Each output row holds that row of every picture in
    // turn. For example, with count 2 and size 24, pixel (x,y) of the second picture sits at y*48
    // + 24 + x.
    const int size = app.Pictures.Size;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = count * size;
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // On failure, callers receive nullptr and no pixels are written.
    if (!bitmap)
        return nullptr;
    auto* out = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < size; ++y)
        for (int i = first; i < first + count; ++i)
            for (int x = 0; x < size; ++x) {
                std::uint32_t p = app.Pictures.At(i, x, y);
                if (premultiply) {
                    // Pixels are 0xAARRGGBB, so alpha sits in the top byte.
                    const std::uint32_t a = p >> 24;
                    const auto channel = [&](int shift) {
                        // Multiplies with rounding. For example, a channel of 200 with alpha 128
                        // gives (25600 + 127) / 255 = 100.
                        return ((((p >> shift) & 0xFF) * a + 127) / 255) << shift;
                    };
                    p = (a << 24) | channel(16) | channel(8) | channel(0);
                }
                *out++ = p;
            }
    return bitmap;
}

// Each button gets its own one-picture image list, which is not destroyed here.
void ImageButton(HWND button, int index) {
    HIMAGELIST one = ImageList_Create(Scale(ImageSize), Scale(ImageSize), ILC_COLOR32, 1, 0);
    HBITMAP picture = PictureBitmap(index, 1, false);
    ImageList_Add(one, picture, nullptr);
    DeleteObject(picture);
    BUTTON_IMAGELIST list{};
    list.himl = one;
    list.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
    // The left margin is a sixth of the picture size. For example, 24 pixels gives a margin of 4.
    list.margin = {Scale(ImageSize) / 6, 0, 0, 0};
    SendMessageW(button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
}

void CreateControls() {
    // The order matters: the measuring DC and fonts come first, then the pictures, then the tab
    // control with its page origin and face, then the pages, then the bottom panel, then the
    // z-order.
    app.Measure = CreateCompatibleDC(nullptr);
    app.WindowFont = MakeFont(L"Tahoma", 11);
    // The parent window uses the same font as most of the children.
    SendMessageW(app.Window, WM_SETFONT, reinterpret_cast<WPARAM>(app.WindowFont), FALSE);
    HFONT bold12 = MakeFont(L"Tahoma", 12, true);
    HFONT bold13 = MakeFont(L"Tahoma", 13, true);
    HFONT tahoma13 = MakeFont(L"Tahoma", 13);
    // One character set for all five serif fonts, so they fall back the same way.
    const BYTE serif = SerifCharset();
    HFONT serif37 = MakeFont(L"Times New Roman", 37, true, serif);
    HFONT serif21 = MakeFont(L"Times New Roman", 21, false, serif);
    HFONT serif16 = MakeFont(L"Times New Roman", 16, false, serif);
    HFONT serif24 = MakeFont(L"Times New Roman", 24, false, serif);
    HFONT serif13 = MakeFont(L"Times New Roman", 13, false, serif);
    HFONT font = app.WindowFont;

    const int size = Scale(ImageSize);
    app.Images = ImageList_Create(size, size, ILC_COLOR32, ImageCount, 0);
    HRSRC found = FindResourceW(app.Instance, MAKEINTRESOURCEW(IDR_PICTURES), RT_RCDATA);
    const auto* strips =
        static_cast<const std::uint8_t*>(LockResource(LoadResource(app.Instance, found)));
    // If nothing can be read, app.Pictures is left as it was and the image list stays empty.
    // MenuPicture then yields no bitmaps for the missing indexes.
    if (auto row = PicturesAt({strips, SizeofResource(app.Instance, found)}, size)) {
        app.Pictures = std::move(*row);
        HBITMAP all = PictureBitmap(0, app.Pictures.Count, false);
        ImageList_Add(app.Images, all, nullptr);
        DeleteObject(all);
    }

    // The page area depends on the tab control's size, font and tabs.
    app.Tab = Child(Bottom, WC_TABCONTROLW, L"", Shown | WS_TABSTOP | WS_CLIPSIBLINGS,
                    {0, 0, ClientWidth, 376}, font);
    int page = 0;
    for (const wchar_t* caption : {L"Job Schedule", L"Shortcuts", L"About"}) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(caption);
        // Tabs go in at 0, 1 and 2, matching the Page values that ShowPage receives from
        // TabCtrl_GetCurSel.
        SendMessageW(app.Tab, TCM_INSERTITEMW, static_cast<WPARAM>(page++),
                     reinterpret_cast<LPARAM>(&item));
    }
    RECT area;
    GetClientRect(app.Tab, &area);
    // FALSE turns the control's rectangle into its display area. Only the top left of that area is
    // kept.
    TabCtrl_AdjustRect(app.Tab, FALSE, &area);
    app.PageOrigin = {area.left, area.top};
    // Taken after the tabs are inserted, so the snapshot includes them.
    SnapshotFace();

    // Page "Job Schedule", in the Tab order.
    Label(JobSchedule, L"Please choose the action you desire, then set a schedule time for it.",
          Shown, {16, 18, 326, 13}, font, SeeThrough);
    Label(JobSchedule, L"&Action", Shown, {16, 54, 40, 14}, bold12, SeeThrough);
    constexpr Box jobBox{64, 50, 145, 30};
    app.JobList =
        Child(JobSchedule, WC_COMBOBOXEXW, L"", Shown | Stop | CBS_DROPDOWNLIST, jobBox, bold13);
    // Image indexes 0 to 3 are the four actions, given in the same order as the items below.
    SendMessageW(app.JobList, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(app.Images));
    int image = 0;
    for (const wchar_t* action : {L"Turn Off", L"Restart", L"Standby", L"Hibernate"}) {
        COMBOBOXEXITEMW item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
        item.iItem = -1;
        item.pszText = const_cast<wchar_t*>(action);
        item.iImage = item.iSelectedImage = image++;
        SendMessageW(app.JobList, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(app.JobList, CB_SETCURSEL, 0, 0);
    // Room for 16 rows in the dropped list, even though only four items are inserted.
    DropDownHeight(app.JobList, jobBox, 16);
    // WM_SETFOCUS gives focus here until a deactivation records another control.
    app.LastFocus = app.JobList;

    constexpr Box schedule{8, 90, 337, 241};
    HWND scheduleFrame = Frame(JobSchedule, L"&Time Schedule", schedule);
    // BS_RADIOBUTTON does not check itself when clicked, so the initial check is set by hand.
    HWND relative = Child(JobSchedule, L"Button", L"&Relative Time", Shown | Stop | BS_RADIOBUTTON,
                          In(schedule, 32, 32, 113, 17), font, 0, SeeThrough);
    SendMessageW(relative, BM_SETCHECK, BST_CHECKED, 0);
    constexpr Box minuteBox = In(schedule, 48, 56, 57, 21);
    HWND minutes =
        Child(JobSchedule, L"ComboBox", L"",
              Shown | Stop | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, minuteBox, font);
    AddCombo(minutes, {L"10", L"15", L"30", L"45", L"60", L"75", L"90", L"120", L"180"});
    DropDownHeight(minutes, minuteBox, 8);
    Label(JobSchedule, L"minutes from", Shown, In(schedule, 112, 56, 76, 16), tahoma13, SeeThrough);
    constexpr Box fromBox = In(schedule, 192, 56, 113, 21);
    HWND from = Child(JobSchedule, L"ComboBox", L"", Shown | Stop | CBS_DROPDOWNLIST | WS_VSCROLL,
                      fromBox, font);
    AddCombo(from, {L"Now", L"After NEXT restart", L"After EVERY restart", L"Quiet network",
                    L"Idle processor", L"Program exit", L"No input"});
    DropDownHeight(from, fromBox, 8);
    // Lets the dropped list be wider than the 113-pixel field, so longer entries fit.
    SendMessageW(from, CB_SETDROPPEDWIDTH, Scale(140), 0);
    // The condition row under the minutes, hidden until a waiting start is chosen.
    Label(JobSchedule, L"&below", 0, In(schedule, 48, 82, 36, 16), tahoma13, SeeThrough);
    for (const wchar_t* threshold : {L"10", L"100"}) {
        // The two edits share one place. Neither has WS_VISIBLE, so ShowPage keeps both hidden.
        HWND edit = Child(JobSchedule, L"Edit", threshold, Stop | ES_NUMBER,
                          In(schedule, 88, 80, 57, 21), font, WS_EX_CLIENTEDGE);
        // Limited to 8 characters; ES_NUMBER lets only digits be typed.
        SendMessageW(edit, EM_SETLIMITTEXT, 8, 0);
    }
    Label(JobSchedule, L"%", SS_NOPREFIX, In(schedule, 150, 82, 36, 16), tahoma13, SeeThrough);
    // This label shares its place with the "%" label above; both start hidden.
    Label(JobSchedule, L"KB/s", SS_NOPREFIX, In(schedule, 150, 82, 36, 16), tahoma13, SeeThrough);
    Label(JobSchedule, L"&program", 0, In(schedule, 48, 82, 56, 16), tahoma13, SeeThrough);
    constexpr Box programBox = In(schedule, 108, 80, 197, 21);
    HWND program = Child(JobSchedule, WC_COMBOBOXEXW, L"", Stop | CBS_DROPDOWNLIST | WS_VSCROLL,
                         programBox, font);
    DropDownHeight(program, programBox, 12);
    Label(JobSchedule, L"", SS_NOPREFIX, In(schedule, 192, 82, 113, 16), tahoma13, SeeThrough);
    Child(JobSchedule, L"Button", L"&Every week on", Shown | WS_GROUP | BS_RADIOBUTTON,
          In(schedule, 32, 104, 113, 17), font, 0, SeeThrough);
    // The list has no WS_VISIBLE, so it stays hidden. Its rows are owner-drawn by DrawDay, with
    // heights set in WM_MEASUREITEM.
    app.WeekDays = Child(JobSchedule, WC_LISTVIEWW, L"",
                         Off | Stop | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_OWNERDRAWFIXED |
                             LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                         In(schedule, 48, 128, 121, 97), font, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(app.WeekDays, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // The list finds clicks on a box by the size of its state pictures.
    HIMAGELIST boxes = ImageList_Create(Scale(13), Scale(13), ILC_COLOR32 | ILC_MASK, 3, 0);
    // Three slots, so state indexes 1 and 2, which the check boxes use, exist. The slots hold no
    // pictures; DrawDay draws each box itself.
    ImageList_SetImageCount(boxes, 3);
    ListView_SetImageList(app.WeekDays, boxes, LVSIL_STATE);
    RECT list;
    GetClientRect(app.WeekDays, &list);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    // One column as wide as the client area. With LVS_NOCOLUMNHEADER there is no header to show
    // it.
    column.cx = list.right;
    SendMessageW(app.WeekDays, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    int day = 0;
    for (const wchar_t* name :
         {L"Monday", L"Tuesday", L"Wensday", L"Thursday", L"Friday", L"Saturday", L"Sunday"}) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = day;
        item.pszText = const_cast<wchar_t*>(name);
        SendMessageW(app.WeekDays, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        ListView_SetCheckState(app.WeekDays, day++, FALSE);
    }
    // A read-only field made at the same top left as the hidden list. It is visible and uses the
    // CreamField colours.
    Child(JobSchedule, L"Edit", L"",
          Shown | Off | WS_GROUP | ES_AUTOHSCROLL | ES_READONLY | WS_CLIPSIBLINGS,
          In(schedule, 48, 128, 121, 21), font, WS_EX_CLIENTEDGE, CreamField);
    Child(JobSchedule, L"Button", L"...", Shown | Off | Stop, In(schedule, 170, 128, 21, 21), font);
    Label(JobSchedule, L"at", Shown, In(schedule, 200, 128, 11, 16), tahoma13, SeeThrough);
    // "hh" shows a 12-hour clock and "tt" shows AM or PM.
    TimePicker(In(schedule, 224, 128, 81, 21), Shown | Off | Stop | DTS_TIMEFORMAT, L"hh:mm tt");
    Child(JobSchedule, L"Button", L"On a &specified date", Shown | WS_GROUP | BS_RADIOBUTTON,
          In(schedule, 32, 168, 113, 17), font, 0, SeeThrough);
    HWND date = TimePicker(In(schedule, 48, 192, 141, 21), Shown | Off | Stop | DTS_SHORTDATEFORMAT,
                           nullptr);
    SYSTEMTIME today;
    GetLocalTime(&today);
    // Today at midnight, local time.
    today.wHour = today.wMinute = today.wSecond = today.wMilliseconds = 0;
    SendMessageW(date, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&today));
    Label(JobSchedule, L"at", Shown, In(schedule, 200, 192, 11, 16), tahoma13, SeeThrough);
    TimePicker(In(schedule, 224, 192, 81, 21), Shown | Off | Stop | DTS_TIMEFORMAT, L"hh:mm tt");
    // Part of the design, never shown.
    for (int hidden = 0; hidden < 3; ++hidden)
        Child(JobSchedule, L"Static", L"", SS_LEFTNOWORDWRAP, {}, font, 0, SeeThrough);

    // Page "Shortcuts": the fields come before the boxes in the Tab order, "Hibernate" last.
    Label(Shortcuts, L"Set shortcut keys for each of the below actions.", Shown, {16, 18, 231, 13},
          font, SeeThrough);
    constexpr Box shortcuts{8, 52, 337, 277};
    HWND shortcutsFrame = Frame(Shortcuts, L"Shortcuts", shortcuts);
    // The Hibernate field at 175 is left for later, so it is created last.
    for (int top : {31, 79, 127, 223})
        HotKey(shortcuts, top);
    const std::pair<int, const wchar_t*> boxesOfKeys[] = {{31, L"Sh&utdown"},
                                                          {79, L"&Restart"},
                                                          {127, L"&Standby"},
                                                          {175, L"&Hibernate"},
                                                          {223, L"&Log off"}};
    for (const auto& [top, caption] : boxesOfKeys)
        Child(Shortcuts, L"Button", caption, Shown | Stop | BS_AUTOCHECKBOX,
              In(shortcuts, 29, top, 81, 17), font, 0, SeeThrough);
    HotKey(shortcuts, 175);

    // Page "About"; "&" is drawn as itself here.
    constexpr Box panel{8, 18, 337, 311};
    constexpr DWORD plain = Shown | SS_NOPREFIX;
    // The create parameter 1 ends up in GWLP_USERDATA, and PanelProc then draws the double bevel.
    // The bottom panel passes nullptr and stays flat.
    HWND aboutPanel = Child(About, PanelClass, L"", Shown | WS_CLIPSIBLINGS, panel, nullptr, 0,
                            Native, reinterpret_cast<LPVOID>(1));
    // A centred link, so Fitted keeps the middle of the 248-pixel box.
    Link(0, Branding::ProductName, In(panel, 45, 30, 248, 42), serif37, RGB(0, 0, 0), true);
    // Not fitted: the control keeps the full designed width and centres its own text.
    Child(About, L"Static", L"Ver." ZELVORA_VERSION_TEXT, plain | SS_CENTER,
          In(panel, 3, 78, 332, 27), serif21);
    Label(About, L"by", plain, In(panel, 109, 148, 15, 19), serif16, Native);
    HWND author = Link(1, Branding::MakerName, In(panel, 130, 142, 97, 27), serif24, RGB(0, 0, 0));
    Label(About, Branding::Copyright, plain, In(panel, 32, 216, 274, 19), serif16, Native);
    Label(About, L"This product is based on open-source  ", plain, In(panel, 64, 273, 209, 15),
          serif13, GrayText);
    Link(2, Branding::ProductName, In(panel, 78, 291, 86, 15), serif13, RGB(0, 0, 255));
    // A fixed buffer of 64 wide characters that starts with "by ", to which the credited name is
    // appended.
    wchar_t credit[64] = L"by ";
    lstrcatW(credit, Branding::CreditedAuthor);
    Label(About, credit, plain, In(panel, 170, 291, 92, 15), serif13, GrayText);
    HWND tip =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, app.Window, nullptr, app.Instance, nullptr);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // TTF_IDISHWND makes uId the author link's handle. TTF_SUBCLASS lets the tooltip watch that
    // window's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = app.Window;
    tool.uId = reinterpret_cast<UINT_PTR>(author);
    tool.lpszText = const_cast<wchar_t*>(L"E-mail us...");
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));

    // The bottom panel.
    HWND actions =
        Child(Bottom, PanelClass, L"", Shown | WS_CLIPSIBLINGS, {0, 376, ClientWidth, 44}, nullptr);
    HWND apply = Child(Bottom, L"Button", L"&Apply", Shown | Stop, {182, 382, 75, 32}, font);
    app.ApplyId = GetDlgCtrlID(apply);
    // Pictures 7 and 8 go on Apply and Close.
    ImageButton(apply, 7);
    HWND close = Child(Bottom, L"Button", L"&Close", Shown | Stop, {274, 382, 75, 32}, font);
    app.CloseId = GetDlgCtrlID(close);
    ImageButton(close, 8);
    Child(Bottom, L"Static", L"", SS_LEFTNOWORDWRAP, {}, font);

    // Frames and panels beneath the controls on them, the tab control beneath all.
    for (HWND under : {scheduleFrame, shortcutsFrame, aboutPanel, actions, app.Tab})
        SetWindowPos(under, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Measuring ends here; Fitted cannot be used after this point.
    DeleteDC(app.Measure);
    app.Cream = CreateSolidBrush(RGB(255, 251, 240));
}

// Premultiplied for menu bitmaps. An index beyond the pictures read gives no bitmap, and the item
// shows none.
HBITMAP MenuPicture(int index) {
    return app.Pictures.Count > index ? PictureBitmap(index, 1, true) : nullptr;
}

// The id is consumed even by separators. Items are appended at the end by position. An image of -1
// means no picture.
void AddMenuItem(HMENU menu, UINT& id, const wchar_t* caption, int image = -1, UINT state = 0,
                 HMENU submenu = nullptr) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.wID = id++;
    if (!caption) {
        info.fMask = MIIM_FTYPE | MIIM_ID;
        info.fType = MFT_SEPARATOR;
    } else {
        info.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE;
        info.dwTypeData = const_cast<wchar_t*>(caption);
        info.fState = state;
        if (image >= 0) {
            info.fMask |= MIIM_BITMAP;
            info.hbmpItem = MenuPicture(image);
        }
        if (submenu) {
            info.fMask |= MIIM_SUBMENU;
            info.hSubMenu = submenu;
        }
    }
    InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
}

// Id assignment is traced at FirstCommand above; the order of calls here is what makes ExitCommand
// come out right.
void CreateTrayMenu() {
    app.Menu = CreatePopupMenu();
    UINT id = FirstCommand;
    AddMenuItem(app.Menu, id, L"&Options...", 5, MFS_DEFAULT);
    AddMenuItem(app.Menu, id, nullptr);
    // The submenu's items are numbered after the item that opens it.
    UINT actionId = id++;
    HMENU actions = CreatePopupMenu();
    AddMenuItem(actions, id, L"T&urn Off", 0);
    AddMenuItem(actions, id, L"&Restart", 1);
    AddMenuItem(actions, id, L"L&og off", 4);
    AddMenuItem(actions, id, nullptr);
    AddMenuItem(actions, id, L"&Standby", 2);
    AddMenuItem(actions, id, L"&Hibernate", 3);
    // The Action item shows picture 0 and opens the submenu.
    AddMenuItem(app.Menu, actionId, L"&Action", 0, 0, actions);
    AddMenuItem(app.Menu, id, nullptr);
    AddMenuItem(app.Menu, id, L"&Disable", -1, MFS_CHECKED);
    AddMenuItem(app.Menu, id, nullptr);
    AddMenuItem(app.Menu, id, L"E&xit", 6);
}

void CreateTray() {
    HICON icons[2] = {};
    LoadIconMetric(app.Instance, MAKEINTRESOURCEW(IDI_TRAY0), LIM_SMALL, &icons[0]);
    LoadIconMetric(app.Instance, MAKEINTRESOURCEW(201), LIM_SMALL, &icons[1]);
    // Lets the registered TaskbarCreated broadcast through the window's message filter.
    ChangeWindowMessageFilterEx(app.Window, RegisterWindowMessageW(L"TaskbarCreated"), MSGFLT_ALLOW,
                                nullptr);
    NOTIFYICONDATAW& nid = app.Tray;
    nid.cbSize = sizeof(nid);
    nid.hWnd = app.Window;
    nid.uID = TrayId;
    // Under version 4, NIF_SHOWTIP is needed for the standard tip to appear.
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
    nid.uCallbackMessage = WM_TRAY;
    nid.hIcon = icons[1];
    lstrcpynW(nid.szTip, Branding::ProductName, ARRAYSIZE(nid.szTip));
    Shell_NotifyIconW(NIM_ADD, &nid);
    // The version is set after the add. From then on, WM_TRAY follows the layout that WindowProc
    // reads.
    nid.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &nid);
}

void ShowOptions() {
    ShowWindow(app.Window, SW_SHOW);
    // Raises and activates the window. If the focus is not already inside it, focus goes to the
    // first Tab stop.
    SetForegroundWindow(app.Window);
    BringWindowToTop(app.Window);
    if (!IsChild(app.Window, GetFocus()))
        SetFocus(GetNextDlgTabItem(app.Window, nullptr, FALSE));
}

// First hides every control of the other pages, then shows the recorded controls of this page with
// SW_SHOWNA, so nothing is activated.
void ShowPage(int shown) {
    for (int page = 0; page < 3; ++page) {
        if (page == shown)
            continue;
        for (int i = 0; i < app.PageCount[page]; ++i)
            ShowWindow(app.Pages[page][i].Handle, SW_HIDE);
    }
    for (int i = 0; i < app.PageCount[shown]; ++i) {
        if (app.Pages[shown][i].Shown)
            ShowWindow(app.Pages[shown][i].Handle, SW_SHOWNA);
    }
}

void DrawDay(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT row = item.rcItem;
    FillRect(dc, &row, GetSysColorBrush(COLOR_WINDOW));
    const int size = Scale(13);
    // The box is centred vertically. For example, a row 20 high with a box of 13 gives a top
    // offset of 3.
    RECT box{row.left + 2, row.top + (row.bottom - row.top - size) / 2, 0, 0};
    box.right = box.left + size;
    box.bottom = box.top + size;
    // The check state comes from the list; the state images hold nothing to draw.
    const bool checked = ListView_GetCheckState(item.hwndItem, item.itemID) != 0;
    DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0));
    wchar_t text[32] = {};
    // Read into 32 characters, enough for the day names.
    ListView_GetItemText(item.hwndItem, item.itemID, 0, text, ARRAYSIZE(text));
    row.left = box.right + Scale(4);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text, -1, &row, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// Returns the brush for the control's Look. Returning 0 lets WindowProc fall through to default
// colouring.
LRESULT ControlColor(HDC dc, HWND control) {
    switch (GetWindowLongPtrW(control, GWLP_USERDATA)) {
    case CreamField:
        SetTextColor(dc, GetSysColor(IsWindowEnabled(control) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        SetBkColor(dc, RGB(255, 251, 240));
        return reinterpret_cast<LRESULT>(app.Cream);
    case GrayText:
        SetTextColor(dc, RGB(128, 128, 128));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case SeeThrough:
        SetTextColor(dc, GetSysColor(IsWindowEnabled(control) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        SetBkMode(dc, TRANSPARENT);
        // The face brush lined up to the control, so a label over the tab's face looks
        // see-through.
        return reinterpret_cast<LRESULT>(FaceFor(dc, control));
    default:
        return 0;
    }
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
        if (LRESULT brush =
                ControlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
            return brush;
        break;
    case WM_ACTIVATE:
        // Remembers the focused child when the window loses activation; WM_SETFOCUS gives focus
        // back to it.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd, focus))
                app.LastFocus = focus;
        }
        break;
    case WM_SETFOCUS:
        SetFocus(app.LastFocus);
        return 0;
    case WM_ERASEBKGND: {
        // Also asked for by controls that paint what lies behind them: in the page area that
        // is the tab control's face, which lies at the client area's top left.
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        if (app.Face) {
            GetClientRect(app.Tab, &r);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, app.Face);
            // The face is blitted at the client origin, where the tab control sits, so it covers
            // the tab's area.
            BitBlt(dc, 0, 0, r.right, r.bottom, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        return TRUE;
    }
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(lParam)->code == TCN_SELCHANGE) {
            ShowPage(TabCtrl_GetCurSel(app.Tab));
            return 0;
        }
        break;
    case WM_MEASUREITEM:
        // The week days' list asks while it is being made.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(Scale(13));
        return TRUE;
    case WM_DRAWITEM:
        DrawDay(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_SETCURSOR: {
        HWND under = reinterpret_cast<HWND>(wParam);
        // The combo box with pictures has child windows of its own, so those are tested as well.
        if (LOWORD(lParam) == HTCLIENT && (under == app.JobList || IsChild(app.JobList, under))) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    }
    case WM_TRAY:
        // Version 4 of the shell's messages: a click selects, the right button asks for the menu.
        if (LOWORD(lParam) == NIN_SELECT || LOWORD(lParam) == NIN_KEYSELECT) {
            ShowOptions();
        } else if (LOWORD(lParam) == WM_CONTEXTMENU) {
            // The window must be in the foreground for the menu to close when the user clicks
            // elsewhere. The WM_NULL posted afterwards gives the window a message to process after
            // the menu returns.
            SetForegroundWindow(hwnd);
            TrackPopupMenuEx(app.Menu, TPM_RIGHTBUTTON, GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam),
                             hwnd, nullptr);
            PostMessageW(hwnd, WM_NULL, 0, 0);
        }
        return 0;
    case WM_COMMAND:
        // Menu commands other than Options and Exit fall through to DefWindowProcW.
        if (LOWORD(wParam) == OptionsCommand) {
            ShowOptions();
            return 0;
        }
        if (LOWORD(wParam) == ExitCommand) {
            PostQuitMessage(0);
            return 0;
        }
        // Both buttons and the Esc key put the window away.
        if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == app.ApplyId ||
            LOWORD(wParam) == app.CloseId) {
            ShowWindow(hwnd, SW_HIDE);
            return 0;
        }
        break;
    case WM_SHOWASKED:
        ShowOptions();
        return 0;
    case WM_CLOSE:
        // Closing only hides the window. The process ends through Exit, which posts WM_QUIT.
        ShowWindow(hwnd, SW_HIDE);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Bevel(HDC dc, RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    // ExtTextOutW with ETO_OPAQUE and no text fills the rectangle with the background colour,
    // giving a one-pixel line.
    auto line = [dc](int left, int top, int width, int height, COLORREF color) {
        SetBkColor(dc, color);
        const RECT part{left, top, left + width, top + height};
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &part, nullptr, 0, nullptr);
    };
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    line(r.left, r.top, w, 1, topLeft);
    line(r.left, r.top, 1, h, topLeft);
    line(r.left, r.bottom - 1, w, 1, bottomRight);
    line(r.right - 1, r.top, 1, h, bottomRight);
    // The rectangle shrinks by one, so a second call draws just inside the first. Two calls turn a
    // width of 337 into an inner width of 333.
    InflateRect(&r, -1, -1);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // The create parameter is stored before WM_PAINT can run. The break lets DefWindowProcW return
    // TRUE so creation goes on.
    case WM_NCCREATE:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(
                              reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
        break;
    case WM_NCHITTEST:
        // Clicks pass to the windows beneath the panel.
        return HTTRANSPARENT;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        if (GetWindowLongPtrW(hwnd, GWLP_USERDATA)) {
            const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
            const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
            Bevel(dc, r, light, shadow);
            Bevel(dc, r, shadow, light);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK LinkProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NCCREATE:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(
                              reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
        break;
    case WM_ERASEBKGND:
        // Skips erasing, since WM_PAINT fills the whole client area itself.
        return TRUE;
    case WM_PAINT: {
        const auto* look =
            reinterpret_cast<const LinkLook*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, look->Color);
        wchar_t text[128] = {};
        // The text is read into 128 characters.
        GetWindowTextW(hwnd, text, ARRAYSIZE(text));
        HGDIOBJ old = SelectObject(dc, look->Font);
        DrawTextW(dc, text, -1, &r, look->Format);
        SelectObject(dc, old);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RegisterClasses() {
    WNDCLASSW wc{};
    wc.hInstance = app.Instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // COLOR_BTNFACE + 1 is the system-colour form of the background brush. All three classes share
    // this setting and the arrow cursor.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpfnWndProc = WindowProc;
    wc.lpszClassName = WindowClass;
    RegisterClassW(&wc);
    wc.lpfnWndProc = PanelProc;
    wc.lpszClassName = PanelClass;
    RegisterClassW(&wc);
    wc.lpfnWndProc = LinkProc;
    wc.lpszClassName = LinkClass;
    RegisterClassW(&wc);
}

// Centred on the primary monitor's work area at its DPI.
RECT CentredPlace() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // For example, a 362×420 client area, plus its frame, is centred in the work area by halving
    // the leftover width and height.
    RECT r{0, 0, Scale(ClientWidth), Scale(ClientHeight)};
    AdjustWindowRectExForDpi(&r, WindowStyle, FALSE, WindowExStyle, app.Dpi);
    const RECT& work = monitor.rcWork;
    const LONG width = r.right - r.left;
    const LONG height = r.bottom - r.top;
    const LONG left = work.left + (work.right - work.left - width) / 2;
    const LONG top = work.top + (work.bottom - work.top - height) / 2;
    return {left, top, left + width, top + height};
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"ZelvoraRawFloor");
    // A later start finds the mutex already held. It lets the running process take the foreground,
    // asks its window to show, and exits without making anything.
    if (WaitForSingleObject(mutex, 0) == WAIT_TIMEOUT) {
        if (HWND running = FindWindowW(WindowClass, Branding::ProductName)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(running, &pid);
            AllowSetForegroundWindow(pid);
            SendMessageW(running, WM_SHOWASKED, 0, 0);
        }
        return 0;
    }
    // DLLs are loaded only from the system directory.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_DATE_CLASSES |
                                              ICC_USEREX_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);

    app.Instance = instance;
    // The system DPI is used first; the window's own DPI is checked once the window exists.
    app.Dpi = GetDpiForSystem();
    RegisterClasses();
    RECT place = CentredPlace();
    app.Window = CreateWindowExW(WindowExStyle, WindowClass, Branding::ProductName, WindowStyle,
                                 place.left, place.top, place.right - place.left,
                                 place.bottom - place.top, nullptr, nullptr, instance, nullptr);
    // A primary monitor of another DPI than the system's: size for it before anything is made.
    if (const UINT dpi = GetDpiForWindow(app.Window); dpi && dpi != app.Dpi) {
        app.Dpi = dpi;
        place = CentredPlace();
        SetWindowPos(app.Window, nullptr, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The order matters: the controls need the window, and the tray menu needs the pictures that
    // CreateControls reads.
    CreateControls();
    CreateTrayMenu();
    CreateTray();
    ShowWindow(app.Window, SW_SHOW);
    SetForegroundWindow(app.Window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // IsDialogMessageW handles Tab, arrow keys and Esc only while the window is visible.
        // Otherwise every message is dispatched normally.
        if (IsWindowVisible(app.Window) && IsDialogMessageW(app.Window, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Removes the tray icon once the message loop ends.
    Shell_NotifyIconW(NIM_DELETE, &app.Tray);
    return 0;
}

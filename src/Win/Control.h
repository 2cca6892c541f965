#pragma once
// The base of the thin wrappers over native controls: creation, placing for the DPI, colours,
// subclassing and the reflection of the parent's messages back to the control.
#include "Fonts.h"
#include "Handles.h"
#include "Message.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TabControl;

// Colours by the names the designs use.
inline constexpr COLORREF clBlack = RGB(0, 0, 0);
inline constexpr COLORREF clBlue = RGB(0, 0, 255);
inline constexpr COLORREF clGray = RGB(128, 128, 128);
inline constexpr COLORREF clCream = RGB(255, 251, 240);
// The system's colour for that part of the control (window text, button face).
inline constexpr COLORREF clDefault = CLR_DEFAULT;

// A colour as it is painted: the system's colour `systemIndex` stands in for clDefault.
[[nodiscard]] COLORREF ResolveColor(COLORREF color, int systemIndex);

// Where a control sits, in pixels at 96 DPI: left and top within its area, width and height.
struct Bounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    // Unhooks the control's windows, so none of them refers to the object once it has gone.
    virtual ~Control();

    // Cleared when the window is destroyed, also by its parent.
    HWND Handle = nullptr;
    int Id = 0;
    // A free integer, as the class library's controls have one.
    int Tag = 0;

    // The design, scaled by the window for its DPI: the place, the font (none: the window's),
    // the text and background colours, and the pointer's shape (null: the system's default).
    Bounds Designed;
    // Where Designed counts from, in the parent's pixels (the top left of a page's area).
    POINT Origin{0, 0};
    std::optional<FontSpec> Font;
    COLORREF FontColor = clDefault;
    COLORREF Color = clDefault;
    const wchar_t* Cursor = nullptr;
    // The page control whose page this control lies on: controls without a background of their
    // own show the page's face through it.
    const TabControl* Backdrop = nullptr;

    // Makes the native control, a child of `parent`, at its designed place for the parent's DPI
    // and with the font ApplyFont chose; it shows only when `style` has WS_VISIBLE.
    virtual void Create(HWND parent, int id, const std::wstring& text, DWORD style,
                        DWORD exStyle = 0);
    // Moves the control to its designed place at `dpi`, counted from `origin` in the parent, by
    // the rule it was made by.
    virtual void Place(POINT origin, UINT dpi);
    // Gives the control its font, made for the fonts' DPI; called before Create, the control is
    // made and measured with it.
    virtual void ApplyFont(FontCache& fonts, const FontSpec& windowFont);

    [[nodiscard]] bool Enabled() const;
    void SetEnabled(bool enabled);
    // The control's own visibility; a control on a page that is not shown stays hidden all the
    // same, and shows again with its page.
    [[nodiscard]] bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void SetPageShown(bool shown);
    [[nodiscard]] std::wstring Text() const;
    void SetText(const std::wstring& text);
    void SetFocus();
    [[nodiscard]] bool Focused() const;

    // A message the parent passes back to the control it concerns (notifications, colours,
    // owner drawing); a result when the control handled it.
    virtual std::optional<LRESULT> Reflected(UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    // Where the control lies in its parent at `dpi` when it shows `text`: the one rule for its
    // creation and for every later change of DPI.
    [[nodiscard]] virtual RECT Layout(UINT dpi, const std::wstring& text) const;
    // The designed place at `dpi`, in the parent's pixels.
    [[nodiscard]] RECT Scaled(UINT dpi) const;
    // The place of a self-sizing text control: as wide and high as `text` in `font` measured
    // with the DrawText `format`, centred in its designed width when asked.
    [[nodiscard]] RECT Fitted(UINT dpi, const std::wstring& text, HFONT font, UINT format,
                              bool centered) const;
    // Makes the window of the control's class at `at`.
    void CreateNative(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle,
                      const RECT& at);
    [[nodiscard]] virtual const wchar_t* ClassName() const = 0;
    [[nodiscard]] virtual DWORD KindStyle() const { return 0; }
    // Has no background of its own: the backdrop shows through (labels, boxes, group frames).
    [[nodiscard]] virtual bool SeeThrough() const { return false; }
    // Routes the messages of `hwnd` (the control or a window inside it) through OnMessage.
    void Subclass(HWND hwnd);
    // A message of the control's windows (message.Hwnd says which); a result when the control
    // handled it, nothing for the window's own procedure.
    virtual std::optional<LRESULT> OnMessage(Message& message);
    // WM_CHAR through a key-press handler: the character it leaves, if any, goes on.
    static LRESULT FilterChar(const std::function<void(wchar_t&)>& handler, Message& message);
    // WM_GETDLGCODE: makes a dialog pass Enter to the control as a character.
    static LRESULT WantEnter(Message& message);
    void ShowNative();
    // The control's font as ApplyFont chose it.
    [[nodiscard]] HFONT CurrentFont() const { return font_; }

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self);
    // The window `hwnd` is being destroyed.
    void Unhooked(HWND hwnd);
    friend std::optional<LRESULT> ReflectToControl(HWND parent, UINT msg, WPARAM wParam,
                                                   LPARAM lParam);
    static Control* FromHandle(HWND hwnd);

    bool visible_ = true;
    bool pageShown_ = true;
    HFONT font_ = nullptr;
    UniqueBrush brush_;
    // The windows routed through Subclassed, until they or the object go.
    std::vector<HWND> subclassed_;
};

// Passes a message of a child control, arriving at its parent, back to the control.
std::optional<LRESULT> ReflectToControl(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam);

[[noreturn]] void ThrowListIndexError(int index);

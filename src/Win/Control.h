#pragma once
// The base of the thin wrappers over native controls: creation, placing for the DPI, colours,
// subclassing and the reflection of the parent's messages back to the control.
#include "Accessibility.h"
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

// What a control is made from: everything about it that is settled before its window exists.
struct ControlDesign {
    // The place in pixels at 96 DPI, scaled by the window for its DPI.
    Bounds Place{};
    // Where Place counts from, in the parent's pixels (the top left of a page's area).
    POINT Origin{0, 0};
    // None: the window's font.
    std::optional<FontSpec> Font{};
    COLORREF FontColor = clDefault;
    COLORREF Color = clDefault;
    // The pointer's shape; null: the system's default.
    const wchar_t* Cursor = nullptr;
    // The page control whose page this control lies on: controls without a background of their
    // own show the page's face through it.
    const TabControl* Backdrop = nullptr;
    // What assistive technology calls the control where its own text does not say it (a
    // field named by the label beside it); empty: the system's name.
    std::wstring AccessibleName{};
};

class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    // Unhooks the control's windows, so none of them refers to the object once it has gone.
    virtual ~Control();

    int Id = 0;
    // A free integer, as the class library's controls have one.
    int Tag = 0;

    // Makes the native control from `design`, a child of `parent`, at its designed place for
    // the parent's DPI and in its font from `fonts` (`windowFont` where the design has none):
    // the control is made and measured with it. It shows only when `style` has WS_VISIBLE.
    void Create(HWND parent, const ControlDesign& design, FontCache& fonts,
                const FontSpec& windowFont, int id, const std::wstring& text, DWORD style,
                DWORD exStyle = 0);
    // The window; null before creation and once it is destroyed, also by its parent.
    [[nodiscard]] HWND Handle() const { return handle_; }
    [[nodiscard]] const ControlDesign& Design() const { return design_; }
    // Moves the control to its designed place at `dpi`, counted from `origin` in the parent, by
    // the rule it was made by.
    virtual void Place(POINT origin, UINT dpi);
    // Gives the control its font again, made for the fonts' DPI after a change of DPI.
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
    // Makes the native control with the design and font already in place.
    virtual void Make(HWND parent, int id, const std::wstring& text, DWORD style, DWORD exStyle);
    // The parts of the design that change while the control lives (its look under the pointer).
    [[nodiscard]] ControlDesign& MutableDesign() { return design_; }
    // For controls that make their window themselves: the window once made, null once gone.
    void SetHandle(HWND hwnd) { handle_ = hwnd; }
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
    // The role assistive technology announces for `hwnd` (the control or a window inside it)
    // where the system's description knows none; 0 leaves the system's.
    [[nodiscard]] virtual long AccessibleRole(HWND) const { return 0; }
    // WM_GETOBJECT of one of the control's windows, with its name and role; nothing when the
    // system's own answer will do.
    [[nodiscard]] std::optional<LRESULT> AnswerGetObject(const Message& message) const;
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

    HWND handle_ = nullptr;
    ControlDesign design_;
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

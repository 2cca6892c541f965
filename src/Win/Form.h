#pragma once
// A top-level window of controls driven by the dialog keys, as the options window and the
// countdown dialog are: the application's loop serves its Tab, Enter, Esc and accelerators,
// the focus is kept across activations, it opens in the middle of the desktop, and it is laid
// out for its monitor's DPI and the user's text size, smaller where that would not fit the work
// area, again whenever one of them changes.
#include "Fonts.h"
#include "Window.h"

#include <optional>

class Form : public Window {
protected:
    // Creates the window, hidden; the application serves its dialog keys from then on.
    void CreateForm(const wchar_t* className, const wchar_t* title, DWORD style, DWORD exStyle,
                    HWND owner);
    // Sizes the window for a client area of `client` pixels at 96 DPI, scaled for its DPI, and
    // centres it in the primary monitor's work area; when it would not fit, it is laid out
    // again at the largest DPI that fits.
    void PlaceAtDesktopCentre(SIZE client);
    // Gives fonts, places and pictures for `dpi_`; run again when it changes.
    virtual void LayOut() = 0;
    // The client area, in pixels at 96 DPI, that the layout made for `dpi_` needs: every sizing
    // of the window asks here. The size given to PlaceAtDesktopCentre, unless the window's
    // content calls for more.
    [[nodiscard]] virtual SIZE DesignClientSize() const { return client_; }
    // Where the Tab key goes on from when the focus is on `from`: controls lying beneath the ones
    // on them (frames) say where their contents start.
    [[nodiscard]] virtual HWND TabFrom(HWND from) const { return from; }
    // A key typed in the window before the dialog keys take it, handed over by the application's
    // loop; true when the window took it. Access keys that controls share move the focus among
    // them.
    [[nodiscard]] virtual bool OnDialogKey(const MSG& msg);
    // The messages every form handles alike: DPI changes, the focus and the dialog keys, then the
    // notifications its controls take back. A result when the message was one of them.
    std::optional<LRESULT> HandleFormMessage(Message& message);

    FontCache fonts_;
    // The DPI the layout is made for: the monitor's times the text scale, or less to fit.
    UINT dpi_ = 96;
    // The control that gets the focus when the window is activated: the one that had it when the
    // window was last deactivated.
    HWND lastFocus_ = nullptr;

private:
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    // Lays the window out for its monitor's DPI and the text scale, as large as fits the work
    // area `work`, and sizes it; `at` is where it goes, moved inside the work area. `layOut`:
    // lay out even when the DPI stays.
    void Fit(const RECT& work, POINT at, bool centre, bool layOut);
    // The screen changed (work area, display, text size): keeps the window fitting where it is.
    void Refit();
    void SetDpi(UINT dpi);
    // The window itself got the focus: hands it on to a control.
    void RestoreFocus(HWND previous);
    // Moves the focus as the dialog keys ask (WM_NEXTDLGCTL).
    void MoveFocus(WPARAM target, bool isHandle);

    // The label or frame whose accelerator was pressed: the focus goes on from it.
    HWND accelFrom_ = nullptr;
    // The DPI of the monitor that shows the window.
    UINT monitorDpi_ = 96;
    // The client area at 96 DPI, once the window has been placed.
    SIZE client_{0, 0};
};

#pragma once
// The notification-area icon of one window, over Shell_NotifyIconW, identified by its uID.
#include <windows.h>
#include <shellapi.h>

#include "Handles.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PopupMenu;

class TrayIcon {
public:
    static constexpr UINT CallbackMessage = WM_APP + 1;
    static constexpr std::size_t MaxHint = 127;
    static constexpr std::size_t MaxBalloonTitle = 63;
    static constexpr std::size_t MaxBalloonHint = 255;
    static constexpr UINT BalloonTimeout = 3000;

    // What reaches the shell; tests record instead.
    using Notifier = std::function<bool(DWORD message, const NOTIFYICONDATAW& data)>;

    TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    ~TrayIcon() { Remove(); }

    void SetOwner(HWND owner, UINT id) {
        owner_ = owner;
        id_ = id;
    }
    void SetNotifier(Notifier notifier) { notify_ = std::move(notifier); }
    // Adds the icon; throws UserError "Cannot create shell notification icon" when refused.
    void Show();
    void Remove();
    [[nodiscard]] bool Visible() const { return visible_; }

    [[nodiscard]] const std::wstring& Hint() const { return hint_; }
    // Keeps at most 127 characters; an unchanged hint touches nothing.
    void SetHint(const std::wstring& hint);
    [[nodiscard]] int IconIndex() const { return iconIndex_; }
    void SetIconIndex(int index);
    // The pictures by index, owned by the caller.
    void SetIcons(std::function<HICON(int)> iconFor) { iconFor_ = std::move(iconFor); }
    // Draws picture `index` at `size` pixels; empty when it cannot.
    using IconDrawer = std::function<UniqueIcon(int index, int size)>;
    // `count` pictures by index, drawn at the small-icon size of the DPI the icon is shown at;
    // they take the place of SetIcons' pictures.
    void SetIconDrawer(int count, IconDrawer draw);
    // Draws the pictures again when the DPI the icon is shown at has changed since they were
    // drawn, and hands the shell the new one; returns whether it drew anew. For the owner to
    // call on WM_DPICHANGED, WM_DISPLAYCHANGE and WM_SETTINGCHANGE (the taskbar moved to
    // another monitor, or its scaling changed).
    bool FitToDpi();
    // The DPI the pictures were drawn for; 0 before they were.
    [[nodiscard]] UINT IconDpi() const { return iconDpi_; }
    // Where FitToDpi reads the DPI the icon is shown at; tests hand in their own.
    void SetDpiReader(std::function<UINT()> reader) { readDpi_ = std::move(reader); }

    // The next balloon: text cut to 255 characters, title to 63, icon flags as given.
    [[nodiscard]] const std::wstring& BalloonHint() const { return balloonHint_; }
    void SetBalloonHint(const std::wstring& text) { balloonHint_ = text.substr(0, MaxBalloonHint); }
    [[nodiscard]] const std::wstring& BalloonTitle() const { return balloonTitle_; }
    void SetBalloonTitle(const std::wstring& title) {
        balloonTitle_ = title.substr(0, MaxBalloonTitle);
    }
    [[nodiscard]] std::uint8_t BalloonFlags() const { return balloonFlags_; }
    void SetBalloonFlags(std::uint8_t flags) { balloonFlags_ = flags; }
    void ShowBalloon();

    // Left button released after a press on the icon, once per double click; in version 4 also
    // the keyboard's Enter or Space on the icon.
    std::function<void()> OnClick;
    std::function<void()> OnMouseMove;
    // Opened by the right button, and in version 4 by the menu key on the icon; not owned.
    PopupMenu* Menu = nullptr;

    // Routes the callback message and "TaskbarCreated"; returns true when it was one of them.
    bool HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    [[nodiscard]] NOTIFYICONDATAW Data(UINT flags) const;
    bool Add();
    void Modify();
    // Draws the pictures for `dpi`; false when none could be drawn.
    bool LoadIcons(UINT dpi);
    // The monitor the icon is on (or the taskbar's, or the primary one): its DPI.
    [[nodiscard]] UINT ShownDpi() const;
    // `fromKeyboard`: the menu key or Shift+F10 opened it.
    void OpenMenu(POINT at, bool fromKeyboard);

    Notifier notify_;
    HWND owner_ = nullptr;
    UINT id_ = 1;
    bool visible_ = false;
    // Whether the shell sends the anchor point in wParam and the event in LOWORD(lParam).
    bool version4_ = false;
    bool leftPressed_ = false;
    // The right button was released: the WM_CONTEXTMENU that follows is the mouse's.
    bool rightReleased_ = false;
    // Whether the next NIN_SELECT is a click: not after the release that ends a double click.
    bool selectClicks_ = true;
    std::wstring hint_;
    int iconIndex_ = 0;
    std::function<HICON(int)> iconFor_;
    int iconCount_ = 0;
    IconDrawer drawIcon_;
    std::vector<UniqueIcon> icons_;
    UINT iconDpi_ = 0;
    std::function<UINT()> readDpi_;
    std::wstring balloonHint_;
    std::wstring balloonTitle_;
    std::uint8_t balloonFlags_ = 0;
};

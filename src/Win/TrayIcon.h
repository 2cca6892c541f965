#pragma once
// The notification-area icon of one window, over Shell_NotifyIconW, identified by its uID.
#include <windows.h>

#include <functional>
#include <string>

class TrayIcon {
public:
    static constexpr UINT CallbackMessage = WM_APP + 1;

    TrayIcon() = default;
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    ~TrayIcon() { Remove(); }

    void SetOwner(HWND owner, UINT id) {
        owner_ = owner;
        id_ = id;
    }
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

    // Routes the callback message and "TaskbarCreated"; returns true when it was one of them.
    bool HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    void Modify();
    HWND owner_ = nullptr;
    UINT id_ = 1;
    bool visible_ = false;
    std::wstring hint_;
    int iconIndex_ = 0;
    std::function<HICON(int)> iconFor_;
};

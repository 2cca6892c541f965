// The notification-area icon, its hint and balloons, and the commands of the tray menu.
#include "MainForm.h"

#include "Application.h"
#include "Branding.h"
#include "Pictures.h"
#include "Resources.h"

#include <commctrl.h>

namespace {

constexpr UINT TrayIconId = 1;

} // namespace

UniqueIcon TformOption::TrayPicture(int index, int size) {
    if (index == 0)
        return IconResourceAt(GetModuleHandleW(nullptr), IDI_TRAY0, size);
    return PictureStrips(IDR_TRAY_PICTURES).Icon(0, size);
}

void TformOption::CreateTray() {
    const int size = GetSystemMetrics(SM_CXSMICON);
    ilTrayIcons.reset(ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 2, 0));
    for (int index = 0; index < 2; ++index)
        if (const UniqueIcon icon = TrayPicture(index, size))
            ImageList_AddIcon(ilTrayIcons.get(), icon.get());
    NotifyIcon.SetOwner(Handle(), TrayIconId);
    // Drawn for the DPI the icon is shown at, and again when that changes.
    NotifyIcon.SetIconDrawer(2, TrayPicture);
    NotifyIcon.SetHint(Branding::ProductName);
    NotifyIcon.SetIconIndex(1);
    NotifyIcon.Menu = &PopupMenu1;
    NotifyIcon.OnClick = [this] { NotifyIconClick(); };
    NotifyIcon.OnMouseMove = [this] { NotifyIconMouseMove(); };
    NotifyIcon.Show();
}

void TformOption::NotifyIconClick() {
    const PopupMenu* menu = NotifyIcon.Menu;
    if (menu && !menu->Items.empty())
        menu->Items.front()->Click();
}

void TformOption::NotifyIconMouseMove() {
    UpdateTrayHint();
}

void TformOption::UpdateTrayHint() {
    NotifyIcon.SetHint(model_.StatusText(TrayIcon::MaxHint));
    ShowStatus();
}

void TformOption::ShowStatus() {
    lblStatus.SetText(model_.StatusText(std::wstring::npos));
}

std::wstring TformOption::ArmedStatusText() const {
    return model_.StatusText(std::wstring::npos);
}

void TformOption::ShowBalloon(const std::wstring& Title, const std::wstring& Text,
                              std::uint8_t Flags) {
    NotifyIcon.SetBalloonHint(Text);
    NotifyIcon.SetBalloonTitle(Title);
    NotifyIcon.SetBalloonFlags(Flags);
    NotifyIcon.ShowBalloon();
}

void TformOption::Disable1Click() {
    // Only a schedule that was applied and produced an action time, or a wait, can be toggled.
    if (model_.CanToggle())
        model_.SetDisabled(model_.Armed());
}

void TformOption::Option1Click() {
    HWND window = Handle();
    // The window opens on what the schedule holds; edits left unapplied when it closed are gone.
    if (!IsWindowVisible(window)) {
        ShowSettings(model_.Settings());
        ShowStatus();
    }
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    BringWindowToTop(window);
    // A control that holds the focus keeps it; otherwise the first one takes it.
    if (!IsChild(window, GetFocus())) {
        HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
        SetFocus(first ? first : window);
    }
}

void TformOption::Exit1Click() {
    // A wait for work ends with the program, and with it the request to stay awake.
    model_.End();
    Application::Instance().Terminate();
}

void TformOption::WMShowOptions() {
    if (!PopupMenu1.Items.empty())
        PopupMenu1.Items.front()->Click();
}

// Placeholders for members that are still being built; each moves to its own file.
#include "MainForm.h"

#include "Application.h"
#include "ShellUtils.h"

void TformOption::CreateTray() {
    NotifyIcon.SetOwner(Handle(), 1);
    NotifyIcon.SetHint(L"Zelvora");
    NotifyIcon.SetIconIndex(1);
    NotifyIcon.Show();
}
void TformOption::CreateMenu() {
    Option1.OnClick = [this](MenuItem&) { Option1Click(); };
}
void TformOption::NotifyIconClick() {}
void TformOption::NotifyIconMouseMove() {}
void TformOption::Disable1Click() {}
void TformOption::Option1Click() {
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    SetFocus(Handle());
}
void TformOption::Exit1Click() {
    Application::Instance().Terminate();
}
void TformOption::WMShowOptions() {
    Option1.Click();
}
void TformOption::ShowBalloon(const std::wstring&, const std::wstring&, std::uint8_t) {}
void TformOption::TimerTimer() {}

// Placeholders for members that are still being built; each moves to its own file.
#include "MainForm.h"

#include "Application.h"
#include "ShellUtils.h"

void TformOption::CreateControls() {}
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
void TformOption::UpdateScheduleControls() {}
void TformOption::UpdateShortcutControls() {}
void TformOption::OnScheduleChange() {}
void TformOption::OnShortcutSelect() {}
void TformOption::cboMinuteKeyPress(wchar_t&) {}
void TformOption::btnDaysClick() {}
void TformOption::edtDaysKeyPress(wchar_t&) {}
void TformOption::lbWeekDaysysExit() {}
void TformOption::lbWeekDaysDblClick() {}
void TformOption::lbWeekDaysKeyPress(wchar_t&) {}
void TformOption::lblAppNameClick() {}
void TformOption::lblAuthorClick() {}
void TformOption::ZelvoraClick() {}
void UpdateDaysText() {}
void TShellUtils::ShellOpen(IShellApi& shell, const std::wstring& target) {
    shell.Execute(nullptr, L"open", target, SW_SHOWNORMAL);
}
std::wstring TShellUtils::GetFileVersion(const std::wstring&) {
    return L"1.0.0.42";
}

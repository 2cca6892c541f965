#include "WarningForm.h"

#include "Accessibility.h"
#include "Application.h"
#include "Branding.h"
#include "DueTime.h"
#include "Dpi.h"
#include "Pictures.h"
#include "Resources.h"

#include <commctrl.h>
#include <oleacc.h>

#include <array>
#include <initializer_list>

namespace {

constexpr DWORD WindowStyle = WS_POPUP | WS_CAPTION;
constexpr DWORD WindowExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_CONTROLPARENT;

// Sizes in pixels at 96 DPI.
constexpr int ClientWidth = 301;
constexpr int ClientHeight = 164;
const FontSpec DialogFont{L"MS Sans Serif", 11};
const FontSpec BoldFont{L"MS Sans Serif", 11, true};
constexpr int ButtonPictureSize = 16;

// Picture indexes of the button pictures.
constexpr int DoItPicture = 7;
constexpr int AbortPicture = 8;

constexpr COLORREF Navy = RGB(0, 0, 128);

enum ControlId : int { idMemo = 10, idTimeOut, idDoIt, idAbort };

// The text of the dialog; "%s" in lines 1 and 4 becomes the action's name when it shows.
const std::array<const wchar_t*, 5> MemoLines = {
    L"Your computer is scheduled for %s in less than a minute. ",
    L"Please save your work before the time is over.",
    L"",
    L"To %s your computer immediately, click \"Do it now!\"",
    L"To cancel the scheduled action, click \"Abort\".",
};

std::wstring JoinLines(const std::array<std::wstring, 5>& lines) {
    std::wstring text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += L"\r\n";
        text += lines[i];
    }
    return text;
}

// The line with its one string argument put in place of "%s".
std::wstring FormatLine(const wchar_t* line, const std::wstring& argument) {
    std::wstring text = line;
    if (const auto at = text.find(L"%s"); at != std::wstring::npos)
        text.replace(at, 2, argument);
    return text;
}

} // namespace

TformWarning::~TformWarning() {
    WarningTimer.SetEnabled(false);
    DestroyHandle();
}

void TformWarning::Create(HWND owner) {
    CreateForm(WarningWindowClass, Branding::ProductName, WindowStyle, WindowExStyle, owner);
    CreateControls();
    CreateTooltips();
    LayOut();
    PlaceAtDesktopCentre({ClientWidth, ClientHeight});
    WarningTimer.SetOwner(Handle());
    WarningTimer.OnTimer = [this] { WarningTimerTimer(); };
    FormCreate();
}

void TformWarning::CreateControls() {
    HWND dialog = Handle();
    fonts_.SetDpi(dpi_);
    std::array<std::wstring, 5> lines;
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = MemoLines[i];
    auto add = [&](Control& control, const ControlDesign& design, int id, const std::wstring& text,
                   DWORD style) {
        control.Create(dialog, design, fonts_, DialogFont, id, text, style);
    };
    add(Memo1, {{4, 8, 293, 73}}, idMemo, JoinLines(lines), WS_VISIBLE | ES_READONLY | ES_LEFT);
    add(lblTimeOut, {.Place = {4, 96, 293, 13}, .Font = BoldFont, .FontColor = Navy}, idTimeOut,
        L"60 second(s) remained", WS_VISIBLE | SS_LEFT | SS_NOPREFIX);
    add(btnDoIt, {.Place = {112, 128, 83, 25}, .Cursor = IDC_HAND}, idDoIt, L"&Do it now!",
        WS_VISIBLE | WS_TABSTOP);
    btnDoIt.OnClick = [this] { SetModalResult(mrOk); };
    add(btnAbort, {.Place = {216, 128, 75, 25}, .Cursor = IDC_HAND}, idAbort, L"&Abort",
        WS_VISIBLE | WS_TABSTOP);
    btnAbort.OnClick = [this] { SetModalResult(mrAbort); };
    lastFocus_ = btnAbort.Handle();
}

void TformWarning::CreateTooltips() {
    HWND dialog = Handle();
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    const std::pair<const Button*, const wchar_t*> tips[] = {
        {&btnDoIt, L"Run the scheduled action right now."},
        {&btnAbort, L"Ignore the scheduled action and continue your work."},
    };
    for (const auto& [button, text] : tips) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = dialog;
        tool.uId = reinterpret_cast<UINT_PTR>(button->Handle());
        tool.lpszText = const_cast<wchar_t*>(text);
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void TformWarning::LayOut() {
    fonts_.SetDpi(dpi_);
    for (Control* control :
         std::initializer_list<Control*>{&Memo1, &lblTimeOut, &btnDoIt, &btnAbort}) {
        control->ApplyFont(fonts_, DialogFont);
        control->Place({0, 0}, dpi_);
    }
    SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(DialogFont)), FALSE);
    const int pictureSize = Scale(ButtonPictureSize, dpi_);
    const PictureStrips pictures(IDR_PICTURES);
    btnDoIt.SetIcon(pictures.Icon(DoItPicture, pictureSize));
    btnAbort.SetIcon(pictures.Icon(AbortPicture, pictureSize));
}

void TformWarning::FormCreate() {
    FSecondsLeft = 60;
    WarningTimer.SetEnabled(true);
}

void TformWarning::FormShow() {
    MessageBeep(0);
    std::array<std::wstring, 5> lines;
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = MemoLines[i];
    lines[0] = FormatLine(MemoLines[0], FActionName);
    lines[3] = FormatLine(MemoLines[3], FActionName);
    Memo1.SetText(JoinLines(lines));
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

void TformWarning::WarningTimerTimer() {
    // The clock, not the count of ticks, says how long is left: ticks stop while the computer
    // sleeps.
    const CountdownStep step = Countdown(TimeLeft());
    FSecondsLeft = static_cast<std::uint8_t>(step.secondsLeft);
    if (step.next != CountdownNext::Continue) {
        WarningTimer.SetEnabled(false);
        SetModalResult(step.next == CountdownNext::Act ? mrOk : mrMissed);
    }
    lblTimeOut.SetText(std::to_wstring(FSecondsLeft) + L" second(s) remained");
    // The label's name is its text: a screen reader hears the new count.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, lblTimeOut.Handle(), OBJID_CLIENT, CHILDID_SELF);
}

int TformWarning::ShowModal() {
    HWND dialog = Handle();
    HWND owner = GetWindow(dialog, GW_OWNER);
    modalResult_ = mrNone;
    FormShow();
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    // The system says so only for windows the dialog functions make.
    NotifyWinEvent(EVENT_SYSTEM_DIALOGSTART, dialog, OBJID_WINDOW, CHILDID_SELF);
    SetForegroundWindow(dialog);
    if (!IsChild(dialog, GetFocus()))
        btnAbort.SetFocus();
    MSG msg;
    while (modalResult_ == mrNone) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The program is ending: pass the quit on to the main loop.
            if (got == 0)
                PostQuitMessage(static_cast<int>(msg.wParam));
            modalResult_ = mrCancel;
            break;
        }
        Application::Instance().Dispatch(msg);
    }
    // The owner is enabled before the dialog hides, so the activation goes back to it.
    if (disableOwner)
        EnableWindow(owner, TRUE);
    ShowWindow(dialog, SW_HIDE);
    NotifyWinEvent(EVENT_SYSTEM_DIALOGEND, dialog, OBJID_WINDOW, CHILDID_SELF);
    WarningTimer.SetEnabled(false);
    return modalResult_;
}

std::optional<LRESULT> TformWarning::OnMessage(Message& message) {
    if (auto handled = HandleFormMessage(message))
        return handled;
    switch (message.Msg) {
    case WM_GETOBJECT:
        // A dialog to assistive technology, its message read as it opens and not only the
        // focused button.
        return AnswerAccessibleObject(message.Hwnd, message.WParam, message.LParam,
                                      {{}, ROLE_SYSTEM_DIALOG, Memo1.Text()});
    case WM_COMMAND:
        // IDCANCEL from Escape does nothing: no button of the dialog cancels.
        return 0;
    case WM_CLOSE:
        SetModalResult(mrCancel);
        return 0;
    case WM_TIMER:
        if (message.WParam == WarningTimer.Id()) {
            WarningTimer.Tick();
            return 0;
        }
        break;
    case WM_POWERBROADCAST:
        // Back from sleep: the time left is read at once, and a passed action never runs.
        if (message.WParam == PBT_APMRESUMEAUTOMATIC || message.WParam == PBT_APMRESUMESUSPEND)
            WarningTimer.Tick();
        return TRUE;
    case WM_TIMECHANGE:
        WarningTimer.Tick();
        return 0;
    default:
        break;
    }
    return std::nullopt;
}

int ShowWarningDialog(HWND owner, const std::wstring& actionName,
                      std::function<std::int64_t()> timeLeft) {
    TformWarning formWarning;
    formWarning.TimeLeft = std::move(timeLeft);
    formWarning.Create(owner);
    formWarning.FActionName = actionName;
    return formWarning.ShowModal();
}

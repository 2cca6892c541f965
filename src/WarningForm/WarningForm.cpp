#include "WarningForm.h"

#include "Accessibility.h"
#include "Branding.h"
#include "DueTime.h"
#include "Dpi.h"
#include "NumberText.h"
#include "Pictures.h"
#include "Resources.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace {

constexpr DWORD WindowStyle = WS_POPUP | WS_CAPTION;
constexpr DWORD WindowExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_CONTROLPARENT;

// Sizes in pixels at 96 DPI.
constexpr int ClientWidth = 301;
constexpr int ClientHeight = 164;
constexpr Bounds MemoPlace{4, 8, 293, 73};
constexpr int CountTop = 96;
constexpr int CountHeight = 13;
// The bar starts here, or further right when the count's text needs the room.
constexpr int BarLeft = 140;
constexpr int BarGap = 8;
constexpr int ButtonTop = 128;
const FontSpec DialogFont{L"MS Sans Serif", 11};
const FontSpec BoldFont{L"MS Sans Serif", 11, true};
constexpr int ButtonPictureSize = 16;

// Picture indexes of the button pictures.
constexpr int DoItPicture = 7;
constexpr int AbortPicture = 8;

constexpr COLORREF Navy = RGB(0, 0, 128);

enum ControlId : int { idMemo = 10, idTimeOut, idDoIt, idAbort, idPostpone, idTimeBar };

// The widest text the count shows.
constexpr wchar_t WidestCount[] = L"60 second(s) remained";

// The text of the dialog; "%s" in lines 1 and 4 becomes the action's name when it shows.
const std::array<const wchar_t*, 5> MemoLines = {
    L"Your computer is scheduled for %s in less than a minute. ",
    L"Please save your work before the time is over.",
    L"",
    L"To %s your computer immediately, click \"Do it now!\"",
    L"To cancel the scheduled action, click \"Abort\".",
};

// Pixels at `dpi` as pixels at 96 DPI, rounded up.
int Unscale(int pixels, UINT dpi) {
    return (pixels * static_cast<int>(DesignDpi) + static_cast<int>(dpi) - 1) /
           static_cast<int>(dpi);
}

int TextWidth(HFONT font, const wchar_t* text) {
    const UniqueDc dc(CreateCompatibleDC(nullptr));
    ScopedSelect select(dc.get(), font);
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), text, static_cast<int>(wcslen(text)), &size);
    return size.cx;
}

// Where a control lies in its parent's client area.
RECT RectInParent(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Sizes a placed control anew, keeping its top left.
void ResizeTo(const Control& control, int width, int height) {
    SetWindowPos(control.Handle(), nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int LineHeight(HFONT font) {
    const UniqueDc dc(CreateCompatibleDC(nullptr));
    ScopedSelect select(dc.get(), font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    return metrics.tmHeight;
}

// Said after the second line when programs are asked to close.
constexpr wchar_t AsksProgramsLine[] =
    L"Programs will be asked to close: one with unsaved work may hold the action back.";

// The lines, with `note` after the second one when given.
std::wstring JoinLines(const std::array<std::wstring, 5>& lines, const wchar_t* note = nullptr) {
    std::wstring text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += L"\r\n";
        text += lines[i];
        if (i == 1 && note)
            text += std::wstring(L"\r\n") + note;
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
    posted_.Clear();
    if (menuOpen_)
        EndMenu();
    if (shown_ && result_ == mrNone && Handle())
        NotifyWinEvent(EVENT_SYSTEM_DIALOGEND, Handle(), OBJID_WINDOW, CHILDID_SELF);
    DestroyHandle();
}

void TformWarning::Create(HWND owner) {
    CreateForm(WarningWindowClass, Branding::ProductName, WindowStyle, WindowExStyle, owner);
    CreateControls();
    CreateTooltips();
    LayOut();
    PlaceAtDesktopCentre({ClientWidth, ClientHeight + grow_});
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
    add(Memo1, {MemoPlace}, idMemo, JoinLines(lines), WS_VISIBLE | ES_READONLY | ES_LEFT);
    add(lblTimeOut,
        {.Place = {4, CountTop, BarLeft - BarGap - 4, CountHeight},
         .Font = BoldFont,
         .FontColor = Navy},
        idTimeOut, WidestCount, WS_VISIBLE | SS_LEFT | SS_NOPREFIX);
    add(pbTimeOut,
        {.Place = {BarLeft, CountTop, MemoPlace.Left + MemoPlace.Width - BarLeft, CountHeight},
         .AccessibleName = L"Time left"},
        idTimeBar, L"", WS_VISIBLE | PBS_SMOOTH);
    pbTimeOut.SetMax(60);
    pbTimeOut.SetPosition(60);
    add(btnDoIt, {.Place = {112, ButtonTop, 83, 25}, .Cursor = IDC_HAND}, idDoIt, L"&Do it now!",
        WS_VISIBLE | WS_TABSTOP);
    btnDoIt.OnClick = [this] { End(mrOk); };
    add(btnAbort, {.Place = {216, ButtonTop, 75, 25}, .Cursor = IDC_HAND}, idAbort, L"&Abort",
        WS_VISIBLE | WS_TABSTOP);
    btnAbort.OnClick = [this] { End(mrAbort); };
    // Last in the Tab order, first from the left: Tab runs round them left to right.
    add(btnPostpone, {.Place = {8, ButtonTop, 83, 25}, .Cursor = IDC_HAND}, idPostpone,
        L"&Postpone", WS_VISIBLE | WS_TABSTOP | BS_SPLITBUTTON);
    btnPostpone.OnClick = [this] { btnPostponeClick(PostponeChoices[0]); };
    // The menu's loop runs from the dialog's own message, not inside the button's.
    btnPostpone.OnDropDown = [this] { posted_.Post(Handle(), [this] { btnPostponeDropDown(); }); };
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
        {&btnPostpone, L"Run the scheduled action later: 10 minutes, or choose with the arrow."},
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
    for (Control* control : std::initializer_list<Control*>{&Memo1, &lblTimeOut, &pbTimeOut,
                                                            &btnDoIt, &btnAbort, &btnPostpone})
        control->ApplyFont(fonts_, DialogFont);
    FitToText();
    SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(DialogFont)), FALSE);
    const int pictureSize = Scale(ButtonPictureSize, dpi_);
    const PictureStrips pictures(IDR_PICTURES);
    btnDoIt.SetIcon(pictures.Icon(DoItPicture, pictureSize));
    btnAbort.SetIcon(pictures.Icon(AbortPicture, pictureSize));
}

void TformWarning::FitToText() {
    // The message box wraps its lines itself: its count of lines says how high it must be.
    Memo1.Place({0, 0}, dpi_);
    const int lines = static_cast<int>(SendMessageW(Memo1.Handle(), EM_GETLINECOUNT, 0, 0));
    RECT memo;
    GetClientRect(Memo1.Handle(), &memo);
    grow_ = std::max(0, Unscale(lines * LineHeight(fonts_.Get(DialogFont)) - memo.bottom, dpi_));
    const int down = Scale(MemoPlace.Top + MemoPlace.Height + grow_, dpi_) -
                     Scale(MemoPlace.Top + MemoPlace.Height, dpi_);
    ResizeTo(Memo1, Scale(MemoPlace.Width, dpi_), Scale(MemoPlace.Height + grow_, dpi_));

    // What lies below moves down with it; the count's label takes the width of its widest text
    // and the bar the rest of the line.
    for (Control* control : std::initializer_list<Control*>{&lblTimeOut, &pbTimeOut, &btnDoIt,
                                                            &btnAbort, &btnPostpone})
        control->Place({0, down}, dpi_);
    const RECT count = RectInParent(lblTimeOut.Handle());
    const int countRight =
        std::max<int>(count.right, count.left + TextWidth(fonts_.Get(BoldFont), WidestCount) + 2);
    ResizeTo(lblTimeOut, countRight - count.left, count.bottom - count.top);
    RECT bar = RectInParent(pbTimeOut.Handle());
    bar.left = std::max<int>(bar.left, countRight + Scale(BarGap, dpi_));
    SetWindowPos(pbTimeOut.Handle(), nullptr, bar.left, bar.top,
                 std::max<int>(bar.right - bar.left, Scale(40, dpi_)), bar.bottom - bar.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE TformWarning::DesignClientSize() const {
    return {ClientWidth, ClientHeight + grow_};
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
    Memo1.SetText(JoinLines(lines, FAsksPrograms ? AsksProgramsLine : nullptr));
    FitToText();
    // The dialog takes the size its message needs, again in the middle of the desktop.
    PlaceAtDesktopCentre({ClientWidth, ClientHeight});
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

void TformWarning::WarningTimerTimer() {
    // The clock, not the count of ticks, says how long is left: ticks stop while the computer
    // sleeps.
    const CountdownStep step = Countdown(TimeLeft());
    FSecondsLeft = static_cast<std::uint8_t>(step.secondsLeft);
    if (step.next != CountdownNext::Continue) {
        End(step.next == CountdownNext::Act ? mrOk : mrMissed);
    }
    lblTimeOut.SetText(DecimalText(FSecondsLeft) + L" second(s) remained");
    pbTimeOut.SetPosition(FSecondsLeft);
    // The label's name is its text: a screen reader hears the new count.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, lblTimeOut.Handle(), OBJID_CLIENT, CHILDID_SELF);
}

void TformWarning::btnPostponeClick(int minutes) {
    // Once the countdown has ended, the action is no longer this dialog's to move.
    if (result_ != mrNone)
        return;
    if (OnPostpone)
        OnPostpone(minutes);
    End(mrPostpone);
}

void TformWarning::btnPostponeDropDown() {
    if (result_ != mrNone)
        return;
    const UniqueMenu menu(CreatePopupMenu());
    if (!menu)
        return;
    for (const int minutes : PostponeChoices)
        AppendMenuW(menu.get(), MF_STRING, static_cast<UINT_PTR>(minutes),
                    PostponeCaption(minutes).c_str());
    RECT button;
    GetWindowRect(btnPostpone.Handle(), &button);
    TPMPARAMS exclude{};
    exclude.cbSize = sizeof(exclude);
    exclude.rcExclude = button;
    menuOpen_ = true;
    const std::weak_ptr<bool> alive = alive_;
    const int chosen = static_cast<int>(
        TrackPopupMenuEx(menu.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_VERTICAL,
                         button.left, button.bottom, Handle(), &exclude));
    if (alive.expired())
        return;
    menuOpen_ = false;
    if (chosen > 0)
        btnPostponeClick(chosen);
    if (std::exchange(reportHeld_, false))
        posted_.Post(Handle(), [this] { Report(); });
}

void TformWarning::Show(std::function<void(int result)> ended) {
    HWND dialog = Handle();
    ended_ = std::move(ended);
    FormShow();
    shown_ = true;
    ShowWindow(dialog, SW_SHOW);
    // The system says so only for windows the dialog functions make.
    NotifyWinEvent(EVENT_SYSTEM_DIALOGSTART, dialog, OBJID_WINDOW, CHILDID_SELF);
    SetForegroundWindow(dialog);
    if (!IsChild(dialog, GetFocus()))
        btnAbort.SetFocus();
}

void TformWarning::End(int result) {
    if (result_ != mrNone)
        return;
    result_ = result;
    WarningTimer.SetEnabled(false);
    if (menuOpen_)
        EndMenu();
    if (shown_ && IsWindowVisible(Handle())) {
        ShowWindow(Handle(), SW_HIDE);
        NotifyWinEvent(EVENT_SYSTEM_DIALOGEND, Handle(), OBJID_WINDOW, CHILDID_SELF);
    }
    posted_.Post(Handle(), [this] { Report(); });
}

void TformWarning::Report() {
    if (menuOpen_) {
        // The menu's loop runs this; the menu returns into this dialog.
        reportHeld_ = true;
        return;
    }
    const int result = result_;
    // Once: and the owner may destroy the dialog inside, so nothing of it is touched after.
    if (auto ended = std::exchange(ended_, nullptr))
        ended(result);
}

std::optional<LRESULT> TformWarning::OnMessage(Message& message) {
    if (message.Msg == PostedWork::WakeMessage()) {
        // May end with this dialog destroyed.
        posted_.RunNext();
        return 0;
    }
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
        End(mrCancel);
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

std::wstring PostponeCaption(int minutes) {
    return L"&" + DecimalText(minutes) + L" minutes";
}

std::unique_ptr<TformWarning> OpenWarning(HWND owner, WarningRequest request,
                                          std::function<void(int result)> ended) {
    auto warning = std::make_unique<TformWarning>();
    warning->TimeLeft = std::move(request.TimeLeft);
    warning->OnPostpone = std::move(request.Postpone);
    warning->Create(owner);
    warning->FActionName = std::move(request.ActionName);
    warning->FAsksPrograms = request.AsksPrograms;
    warning->Show(std::move(ended));
    return warning;
}

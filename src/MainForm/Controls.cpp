// The options window's controls, made from the tables below. Places are in pixels at 96 DPI,
// counted from the top left of a page's area or, for the bottom panel, of the window's client
// area; the window scales them for the DPI of the monitor that shows it.
// A field whose own text does not say what it is carries the name assistive technology reads
// for it: what a sighted user reads beside it.
#include "MainForm.h"

#include "Dpi.h"
#include "NumberText.h"
#include "ProgramLine.h"

namespace {

constexpr int ClientWidth = 362;
// The pages are taller than the design's 376 by the rows of the program run first.
constexpr int RunFirstRowsHeight = 64;
constexpr int PagesHeight = 376 + RunFirstRowsHeight;
constexpr int ClientHeight = PagesHeight + 44;
constexpr int ImageSize = 24;
// Pictures of ImageList1 on the buttons.
constexpr int ApplyPicture = 7;
constexpr int ClosePicture = 8;
constexpr int FirstControlId = 1000;

enum Page { BottomPanel = -1, JobSchedule = 0, Shortcuts = 1 };

const FontSpec WindowFont{L"Tahoma", 11};
const FontSpec TahomaBold12{L"Tahoma", 12, true};
const FontSpec TahomaBold13{L"Tahoma", 13, true};
const FontSpec Tahoma13{L"Tahoma", 13};

constexpr DWORD Shown = WS_VISIBLE;
constexpr DWORD Off = WS_DISABLED;
// A control the Tab key stops at; each one starts its own group for the arrow keys.
constexpr DWORD Stop = WS_TABSTOP | WS_GROUP;

// A place inside a group box, counted like the box itself.
constexpr Bounds In(const Bounds& box, int left, int top, int width, int height) {
    return {box.Left + left, box.Top + top, width, height};
}

constexpr Bounds ScheduleBox{8, 90, 337, 241};
constexpr int GracefulTop = 336;
constexpr Bounds ShortcutsBox{8, 52, 337, 277};
constexpr int RunFirstTop = 360;
constexpr Bounds ActionsPanel{0, PagesHeight, 362, 44};

constexpr Bounds OnPanel(int left, int top, int width, int height) {
    return In(ActionsPanel, left, top, width, height);
}

} // namespace

void TformOption::AddControl(Control& control, int page, ControlDesign design,
                             const std::wstring& text, DWORD style, DWORD exStyle) {
    // Made at its place and with its font for the window's DPI, so nothing moves afterwards.
    design.Origin = page == BottomPanel ? POINT{0, 0} : pageOrigin_;
    // The About page's controls lie on its panel, not on the page's face.
    if (page == JobSchedule || page == Shortcuts)
        design.Backdrop = &PageControl1;
    const int id = FirstControlId + static_cast<int>(controls_.size());
    control.Create(Handle(), design, fonts_, WindowFont, id, text, style, exStyle);
    controls_.push_back({&control, page != BottomPanel});
    if (page != BottomPanel)
        PageControl1.Pages[static_cast<std::size_t>(page)].push_back(&control);
}

void TformOption::CreateControls() {
    dpi_ = WindowDpi(Handle());
    fonts_.SetDpi(dpi_);
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(WindowFont)), FALSE);
    // Created first so the pages can be filled; moved beneath every control at the end. The
    // page area depends on its size, font and tabs.
    AddControl(PageControl1, BottomPanel, {{0, 0, ClientWidth, PagesHeight}}, L"",
               Shown | WS_TABSTOP);
    for (const wchar_t* caption : {L"Job Schedule", L"Shortcuts", L"About"})
        PageControl1.AddPage(caption);
    pageOrigin_ = PageControl1.PageOrigin();
    PageControl1.Snapshot();

    // Page "Job Schedule". The order of creation is the Tab order.
    cboJob.DropDownCount = 16;
    for (Label* label : {&lblScheduleDesc, &lblAction, &lblMinutes, &lblAt1, &lblAt2})
        label->AutoSize = true;
    AddControl(lblScheduleDesc, JobSchedule, {{16, 18, 326, 13}},
               L"Please choose the action you desire, then set a schedule time for it.", Shown);
    // Just before the list, so its accelerator focuses the list.
    AddControl(lblAction, JobSchedule, {.Place = {16, 54, 40, 14}, .Font = TahomaBold12},
               L"&Action", Shown);
    AddControl(cboJob, JobSchedule,
               {.Place = {64, 50, 145, 30},
                .Font = TahomaBold13,
                .Cursor = IDC_HAND,
                .AccessibleName = L"Action"},
               L"", Shown | Stop | CBS_DROPDOWNLIST);
    AddControl(gbSchedule, JobSchedule, {ScheduleBox}, L"&Time Schedule", Shown);
    AddControl(rbRelative, JobSchedule, {In(ScheduleBox, 32, 32, 113, 17)}, L"&Relative Time",
               Shown | Stop);
    AddControl(cboMinute, JobSchedule,
               {.Place = In(ScheduleBox, 48, 56, 57, 21), .AccessibleName = L"Minutes"}, L"",
               Shown | Stop | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL);
    AddControl(lblMinutes, JobSchedule,
               {.Place = In(ScheduleBox, 112, 56, 76, 16), .Font = Tahoma13}, L"minutes from",
               Shown);
    AddControl(
        cboFrom, JobSchedule,
        {.Place = In(ScheduleBox, 192, 56, 113, 21), .AccessibleName = L"Minutes counted from"},
        L"", Shown | Stop | CBS_DROPDOWNLIST | WS_VSCROLL);
    // Next in the Tab order after the start it belongs to.
    CreateConditionRow();
    AddControl(rbWeek, JobSchedule, {In(ScheduleBox, 32, 104, 113, 17)}, L"&Every week on",
               Shown | WS_GROUP);
    // Over the days field when open, so it lies above it; the Tab key still goes on from it as
    // from "...".
    AddControl(lbWeekDays, JobSchedule,
               {.Place = In(ScheduleBox, 48, 128, 121, 97), .AccessibleName = L"Week days"}, L"",
               Off | Stop, WS_EX_CLIENTEDGE);
    lbWeekDays.TabAfter = &btnDays;
    // Clipped by the open list above it, so it never paints over it.
    AddControl(edtDays, JobSchedule,
               {.Place = In(ScheduleBox, 48, 128, 121, 21),
                .Color = clCream,
                .AccessibleName = L"Week days"},
               L"", Shown | Off | WS_GROUP | ES_READONLY | WS_CLIPSIBLINGS, WS_EX_CLIENTEDGE);
    AddControl(
        btnDays, JobSchedule,
        {.Place = In(ScheduleBox, 170, 128, 21, 21), .AccessibleName = L"Choose the week days"},
        L"...", Shown | Off | Stop);
    AddControl(lblAt1, JobSchedule, {.Place = In(ScheduleBox, 200, 128, 11, 16), .Font = Tahoma13},
               L"at", Shown);
    dtWeekTime.Format = dtDateTime.Format = L"hh:mm tt";
    AddControl(dtWeekTime, JobSchedule,
               {.Place = In(ScheduleBox, 224, 128, 81, 21), .AccessibleName = L"Time every week"},
               L"", Shown | Off | Stop | DTS_TIMEFORMAT);
    AddControl(rbDate, JobSchedule, {In(ScheduleBox, 32, 168, 113, 17)}, L"On a &specified date",
               Shown | WS_GROUP);
    AddControl(cboDate, JobSchedule,
               {.Place = In(ScheduleBox, 48, 192, 141, 21), .AccessibleName = L"Specified date"},
               L"", Shown | Off | Stop | DTS_SHORTDATEFORMAT);
    AddControl(lblAt2, JobSchedule, {.Place = In(ScheduleBox, 200, 192, 11, 16), .Font = Tahoma13},
               L"at", Shown);
    AddControl(dtDateTime, JobSchedule,
               {.Place = In(ScheduleBox, 224, 192, 81, 21),
                .AccessibleName = L"Time on the specified date"},
               L"", Shown | Off | Stop | DTS_TIMEFORMAT);
    // Below the schedule, clear of its frame: it concerns how any action ends.
    AddControl(cbGraceful, JobSchedule, {{16, GracefulTop, 326, 17}},
               L"Let programs sa&ve their work first", Shown | Stop);
    CreateRunFirstRows();
    // Part of the design, never shown.
    for (Label* hidden : {&lblNow, &lblIncMin, &lblNextActionTime})
        AddControl(*hidden, JobSchedule, {}, L"", 0);

    // Page "Shortcuts": each box comes just before its own field in the Tab order, so a freshly
    // ticked box's field is one Tab away.
    lblShortcutDesc.AutoSize = true;
    AddControl(lblShortcutDesc, Shortcuts, {{16, 18, 231, 13}},
               L"Set shortcut keys for each of the below actions.", Shown);
    AddControl(gbShortcuts, Shortcuts, {ShortcutsBox}, L"Shortcuts", Shown);
    // Wide enough for the longest combination, "Ctrl + Shift + Alt + Page Down".
    auto field = [&](HotKeyField& f, int top, const wchar_t* name) {
        AddControl(f, Shortcuts,
                   {.Place = In(ShortcutsBox, 117, top, 184, 19), .AccessibleName = name}, L"",
                   Shown | Off | Stop);
    };
    auto box = [&](CheckBox& b, int top, const wchar_t* caption) {
        AddControl(b, Shortcuts, {In(ShortcutsBox, 29, top, 81, 17)}, caption, Shown | Stop);
    };
    box(cbShutdown, 31, L"Sh&utdown");
    field(hkShutdown, 31, L"Shutdown shortcut");
    box(cbRestart, 79, L"&Restart");
    field(hkRestart, 79, L"Restart shortcut");
    box(cbStandby, 127, L"&Standby");
    field(hkStandby, 127, L"Standby shortcut");
    box(cbHibernate, 175, L"&Hibernate");
    field(hkHibernate, 175, L"Hibernate shortcut");
    box(cbLogoff, 223, L"&Log off");
    field(hkLogoff, 223, L"Log off shortcut");

    CreateAboutPage();

    // The bottom panel.
    AddControl(pnlActions, BottomPanel, {ActionsPanel}, L"", Shown);
    AddControl(Button1, BottomPanel, {OnPanel(182, 6, 75, 32)}, L"&Apply", Shown | Stop);
    AddControl(btnCancel1, BottomPanel, {OnPanel(274, 6, 75, 32)}, L"&Close", Shown | Stop);
    AddControl(lblTimer, BottomPanel, {}, L"", 0);
    // Beside the buttons: what is scheduled, or what went wrong with it. The last line that does
    // not fit ends in "...".
    AddControl(lblStatus, BottomPanel, {OnPanel(8, 4, 166, 38)}, L"",
               Shown | SS_NOPREFIX | SS_EDITCONTROL | SS_ENDELLIPSIS);

    // Frames and panels beneath the controls that lie on them, the page control beneath all.
    for (HWND under : {gbSchedule.Handle(), gbShortcuts.Handle(), pnlAbout.Handle(),
                       pnlActions.Handle(), PageControl1.Handle()})
        SetWindowPos(under, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // Contents and initial states.
    cboJob.AddItem(L"Turn Off", 0);
    cboJob.AddItem(L"Restart", 1);
    cboJob.AddItem(L"Standby", 2);
    cboJob.AddItem(L"Hibernate", 3);
    cboJob.AddItem(ActionName(ActionLock), LockPicture, ActionLock);
    cboJob.AddItem(ActionName(ActionDisplayOff), DisplayOffPicture, ActionDisplayOff);
    for (const wchar_t* minutes : {L"10", L"15", L"30", L"45", L"60", L"75", L"90", L"120", L"180"})
        cboMinute.AddItem(minutes);
    cboMinute.SetItemIndex(0);
    // The waiting starts read on from the minutes: "10 minutes of quiet network".
    for (const wchar_t* start : {L"Now", L"After NEXT restart", L"After EVERY restart",
                                 L"Quiet network", L"Idle processor", L"Program exit", L"No input"})
        cboFrom.AddItem(start);
    cboFrom.SetItemIndex(0);
    cboFrom.SetDroppedWidth(140);
    edtCpuBelow.SetText(DecimalText(DefaultCpuPercentBelow));
    edtNetBelow.SetText(DecimalText(DefaultNetKBpsBelow));
    for (const wchar_t* day :
         {L"Monday", L"Tuesday", L"Wensday", L"Thursday", L"Friday", L"Saturday", L"Sunday"})
        lbWeekDays.AddItem(day);
    // A date only: setting its date later keeps this time of day.
    cboDate.SetValue(services_.Clock->Today());
    rbRelative.Group = rbWeek.Group = rbDate.Group = {&rbRelative, &rbWeek, &rbDate};
    rbRelative.SetChecked(true);

    // Handlers.
    for (RadioButton* rb : {&rbRelative, &rbWeek, &rbDate})
        rb->OnClick = [this] { OnScheduleChange(); };
    cboMinute.OnKeyPress = [this](wchar_t& key) { cboMinuteKeyPress(key); };
    edtDays.OnClick = [this] { btnDaysClick(); };
    edtDays.OnKeyPress = [this](wchar_t& key) { edtDaysKeyPress(key); };
    btnDays.OnClick = [this] { btnDaysClick(); };
    lbWeekDays.OnExit = [this] { lbWeekDaysysExit(); };
    lbWeekDays.OnDblClick = [this] { lbWeekDaysDblClick(); };
    lbWeekDays.OnKeyPress = [this](wchar_t& key) { lbWeekDaysKeyPress(key); };
    cboFrom.OnChange = [this] { cboFromChange(); };
    cboProgram.OnDropDown = [this] { FillPrograms(); };
    // A tick or untick changes the shortcuts as an edit does: the next Apply follows it.
    for (CheckBox* cb : {&cbShutdown, &cbRestart, &cbStandby, &cbHibernate, &cbLogoff})
        cb->OnClick = [this] {
            OnShortcutSelect();
            ShortcutChange();
        };
    for (HotKeyField* hk : ShortcutFields()) {
        hk->OnChange = [this] { ShortcutChange(); };
        hk->OnEnter = [this, hk] { FollowShortcutFocus(hk->Handle()); };
        hk->OnExit = [this](HWND next) { FollowShortcutFocus(next); };
    }
    Button1.OnClick = [this] { btnOKClick(); };
    btnCancel1.OnClick = [this] { btnCloseClick(); };

    LoadImages();
    PlaceAtDesktopCentre({ClientWidth, ClientHeight});
    PageControl1.SetActivePage(JobSchedule);
    lastFocus_ = cboJob.Handle();
}

void TformOption::CreateConditionRow() {
    // One row under the minutes: "below [10] %", "below [100] KB/s" or "program [name]", then
    // the reading under the start. Hidden until a start that waits for a condition is chosen.
    for (Label* label : {&lblBelow, &lblPercent, &lblKBps, &lblProgram})
        label->AutoSize = true;
    auto label = [&](Label& l, int left, int width, const wchar_t* text, DWORD style) {
        AddControl(l, JobSchedule,
                   {.Place = In(ScheduleBox, left, 82, width, 16), .Font = Tahoma13}, text, style);
    };
    label(lblBelow, 48, 36, L"&below", 0);
    AddControl(edtCpuBelow, JobSchedule,
               {.Place = In(ScheduleBox, 88, 80, 57, 21),
                .AccessibleName = L"Processor use below, in percent"},
               L"", Stop | ES_NUMBER, WS_EX_CLIENTEDGE);
    AddControl(edtNetBelow, JobSchedule,
               {.Place = In(ScheduleBox, 88, 80, 57, 21),
                .AccessibleName = L"Network traffic below, in KB/s"},
               L"", Stop | ES_NUMBER, WS_EX_CLIENTEDGE);
    label(lblPercent, 150, 36, L"%", SS_NOPREFIX);
    label(lblKBps, 150, 36, L"KB/s", SS_NOPREFIX);
    label(lblProgram, 48, 56, L"&program", 0);
    cboProgram.DropDownCount = 12;
    AddControl(
        cboProgram, JobSchedule,
        {.Place = In(ScheduleBox, 108, 80, 197, 21), .AccessibleName = L"Program to wait for"}, L"",
        Stop | CBS_DROPDOWNLIST | WS_VSCROLL);
    // The reading changes while it shows: it keeps its designed width.
    label(lblReading, 192, 113, L"", SS_NOPREFIX);
    for (Edit* threshold : {&edtCpuBelow, &edtNetBelow})
        SendMessageW(threshold->Handle(), EM_SETLIMITTEXT, 8, 0);
}

void TformOption::CreateRunFirstRows() {
    for (Label* label : {&lblRunFirst, &lblRunFirstWait, &lblRunFirstMinutes})
        label->AutoSize = true;
    // Each label just before its field, so its access key focuses the field.
    AddControl(lblRunFirst, JobSchedule, {.Place = {16, RunFirstTop + 3, 50, 16}}, L"Run &first:",
               Shown);
    AddControl(edtRunFirst, JobSchedule,
               {.Place = {70, RunFirstTop, 199, 21},
                .AccessibleName = L"Run first: program and arguments"},
               L"", Shown | Stop | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
    AddControl(btnRunFirst, JobSchedule, {{273, RunFirstTop, 72, 21}}, L"Bro&wse...", Shown | Stop);
    const int waitTop = RunFirstTop + 26;
    AddControl(lblRunFirstWait, JobSchedule, {.Place = {16, waitTop + 3, 50, 16}}, L"wait &up to",
               Shown);
    AddControl(edtRunFirstMinutes, JobSchedule,
               {.Place = {70, waitTop, 37, 21},
                .AccessibleName = L"Wait up to, in minutes, for the program run first"},
               L"", Shown | Stop | ES_NUMBER, WS_EX_CLIENTEDGE);
    AddControl(lblRunFirstMinutes, JobSchedule, {.Place = {111, waitTop + 3, 72, 16}},
               L"minutes for it", Shown | SS_NOPREFIX);
    AddControl(cbRunFirstMustSucceed, JobSchedule, {{190, waitTop + 2, 152, 17}},
               L"Do &not act if it fails", Shown | Stop);
    SendMessageW(edtRunFirst.Handle(), EM_SETLIMITTEXT, MaxProgramLineLength, 0);
    SendMessageW(edtRunFirstMinutes.Handle(), EM_SETLIMITTEXT, 4, 0);
    edtRunFirstMinutes.SetText(DecimalText(DefaultRunFirstMinutes));
    btnRunFirst.OnClick = [this] { btnRunFirstClick(); };
}

void TformOption::LoadImages() {
    const int size = Scale(ImageSize, dpi_);
    ImageList1 = pictures_.ImageList(size);
    cboJob.SetImages(ImageList1.get());
    Button1.SetImage(pictures_.ImageList(size, ApplyPicture));
    btnCancel1.SetImage(pictures_.ImageList(size, ClosePicture));
    ScalePrograms();
}

void TformOption::LayoutControls() {
    fonts_.SetDpi(dpi_);
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(WindowFont)), FALSE);
    for (const PlacedControl& placed : controls_)
        placed.control->ApplyFont(fonts_, WindowFont);
    // The page area depends on the page control's size and font.
    PageControl1.Place({0, 0}, dpi_);
    PageControl1.Snapshot();
    pageOrigin_ = PageControl1.PageOrigin();
    for (const PlacedControl& placed : controls_) {
        if (placed.control != &PageControl1)
            placed.control->Place(placed.onPage ? pageOrigin_ : POINT{0, 0}, dpi_);
    }
}

void TformOption::LayOut() {
    LoadImages();
    LayoutControls();
}

HWND TformOption::TabFrom(HWND from) const {
    // The frames lie beneath everything: go on from where their contents start.
    if (from == gbSchedule.Handle())
        return GetWindow(rbRelative.Handle(), GW_HWNDPREV);
    if (from == gbShortcuts.Handle())
        return GetWindow(cbShutdown.Handle(), GW_HWNDPREV);
    return from;
}

std::optional<LRESULT> TformOption::HandleControlMessage(Message& message) {
    switch (message.Msg) {
    case WM_ERASEBKGND: {
        // Also asked for by controls that paint what lies behind them: in the page area that
        // is the page's face.
        HDC dc = reinterpret_cast<HDC>(message.WParam);
        RECT r;
        GetClientRect(Handle(), &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        PageControl1.PaintFace(dc);
        return TRUE;
    }
    case WM_SETTINGCHANGE:
        // High contrast turned on or off: every colour is painted afresh.
        if (message.WParam != SPI_SETHIGHCONTRAST)
            return HandleFormMessage(message);
        [[fallthrough]];
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE:
        PageControl1.Snapshot();
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return std::nullopt;
    default:
        return HandleFormMessage(message);
    }
}

#pragma once
// The options window: the program's one central object. Its members are spread over the files of
// this folder by concern; the class stays one.
#include "CommandMessage.h"
#include "Controls.h"
#include "Form.h"
#include "FormServices.h"
#include "GlobalShortcutState.h"
#include "Handles.h"
#include "Pictures.h"
#include "PopupMenu.h"
#include "QiroLinkLabel.h"
#include "RunningPrograms.h"
#include "ScheduleInput.h"
#include "ScheduleKeeper.h"
#include "TabControl.h"
#include "Timer.h"
#include "TrayIcon.h"
#include "Window.h"
#include "WorkWatch.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Sent by a later start of the program to the running copy: show the options window.
inline constexpr UINT WM_SHOWOPTIONS = 0x0A75;
// The options window's own class, so a later start finds exactly this window.
inline constexpr wchar_t OptionWindowClass[] = L"TformOption";
// The window of a later start that takes the running copy's answer to its command.
inline constexpr wchar_t CommandReplyClass[] = L"ZelvoraReply";
// What the running copy returns for a command it took: this plus the exit code. 0: refused.
inline constexpr LRESULT CommandHandled = 0x100;
// Posted to itself: run an action at once, once the command's answer has gone.
inline constexpr UINT WM_RUNACTION = WM_APP + 2;

class TformOption : public Form {
public:
    explicit TformOption(FormServices services);
    ~TformOption() override;

    // Builds the window and its components, then runs the creation step. A failure outside
    // the creation step throws (the program then ends); failures inside it are reported.
    void Create();

    // Components, in declaration order.
    TabControl PageControl1;
    ComboBoxEx cboJob;
    UniqueImageList ImageList1;
    GroupBox gbSchedule;
    RadioButton rbRelative;
    ComboBox cboMinute;
    Label lblMinutes;
    ComboBox cboFrom;
    RadioButton rbWeek;
    Edit edtDays;
    Label lblAt1;
    DateTimePicker dtWeekTime;
    RadioButton rbDate;
    DateTimePicker cboDate;
    Label lblAt2;
    DateTimePicker dtDateTime;
    // Exit requests ask programs to close instead of forcing them.
    CheckBox cbGraceful;
    Button btnDays;
    Label lblAction;
    Panel pnlActions;
    Label lblScheduleDesc;
    GroupBox gbShortcuts;
    HotKeyField hkShutdown;
    HotKeyField hkRestart;
    HotKeyField hkStandby;
    HotKeyField hkLogoff;
    CheckBox cbShutdown;
    CheckBox cbRestart;
    CheckBox cbStandby;
    CheckBox cbHibernate;
    CheckBox cbLogoff;
    HotKeyField hkHibernate;
    Label lblShortcutDesc;
    PopupMenu PopupMenu1;
    MenuItem Option1;
    MenuItem N1;
    MenuItem Action1;
    MenuItem N2;
    MenuItem Exit1;
    MenuItem Shutdown1;
    MenuItem Restart1;
    MenuItem Logoff1;
    MenuItem N3;
    MenuItem Standby1;
    MenuItem Hibernate1;
    MenuItem N4;
    MenuItem Disable1;
    MenuItem Postpone1;
    MenuItem Postpone10;
    MenuItem Postpone30;
    MenuItem Postpone60;
    ::Timer Timer{1};
    CheckListBox lbWeekDays;
    Label lblTimer;
    Label lblNow;
    Label lblNextActionTime;
    Label lblIncMin;
    Panel pnlAbout;
    Label lblVersion;
    Label lblWritten;
    Label lblDate;
    TQiroLinkLabel lblAuthor;
    TrayIcon NotifyIcon;
    TQiroLinkLabel lblAppName;
    Button Button1;
    Button btnCancel1;
    UniqueImageList ilTrayIcons;
    Label lblLegalNotice1;
    Label lblLegalNotice3;
    TQiroLinkLabel lblLegalNotice2;
    // The condition row under the minutes, shown for the starts that wait for work to end:
    // a threshold ("below 10 %"), or the program to wait for, and the live reading.
    Label lblBelow;
    Edit edtCpuBelow;
    Edit edtNetBelow;
    Label lblPercent;
    Label lblKBps;
    Label lblProgram;
    ComboBoxEx cboProgram;
    Label lblReading;
    UniqueImageList ilPrograms;

    // State.
    std::wstring FConfigFileName;
    TDateTime FActionTime = 0;
    TDateTime FTriggerTime = 0;
    std::uint8_t FAction = 0;
    bool FRestartPending = false;
    bool FShortcutsChanged = false;
    // The applied schedule: armed or not, when it is due, its next weekly occurrence.
    ScheduleKeeper FSchedule;

    // Lifecycle.
    void FormCreate();
    void FormCloseQuery(bool& CanClose);
    void btnOKClick();
    void btnCloseClick();

    // Tray and menu.
    void NotifyIconClick();
    void NotifyIconMouseMove();
    void MenuActionsClick(MenuItem& Sender);
    void Disable1Click();
    void Option1Click();
    void Exit1Click();
    void WMShowOptions();
    // Moves the armed schedule's current occurrence `minutes` later, closing its warning if it
    // shows; false when nothing is armed.
    bool PostponeArmed(int minutes);
    void ShowBalloon(const std::wstring& Title, const std::wstring& Text, std::uint8_t Flags);

    // Schedule.
    [[nodiscard]] TScheduleInput ReadScheduleInput() const;
    void ApplySchedule();
    // Applies the given inputs as Apply applies the controls'.
    void ApplySchedule(const TScheduleInput& input);
    void SetScheduleActive(bool Active);
    void UpdateAutoStart(bool Clear, bool Once);
    void TimerTimer();
    // Minute text that is no count to schedule is refused before anything changes.
    void CheckMinuteText() const;
    // The day, the clock, the zone or the regional formats changed, or the computer resumed:
    // the schedule is looked at again at once.
    void ScheduleChanged();
    // What is armed, as the tray hint says it but without its length limit: what a wait for
    // work waits for and how far it is, or when the action is due.
    [[nodiscard]] std::wstring ArmedStatusText() const;

    // Actions and shortcuts. `Graceful` asks programs to close for this action even where
    // cbGraceful is not ticked.
    void ExecuteAction(std::uint8_t Code, bool Graceful = false);
    // The applied schedule's next action asks programs to close, or does as cbGraceful says;
    // kept until that occurrence ran, was aborted or was missed.
    void SetGracefulOnce(bool Graceful) { gracefulOnce_ = Graceful; }
    // Commands a later start hands over.
    [[nodiscard]] TCommandReply RunCommand(const TScriptCommand& command);
    [[nodiscard]] std::optional<LRESULT> WMCopyData(HWND sender, const COPYDATASTRUCT& data);
    void RegisterShortcut(HotKeyField& Field, int Id);
    void RegisterShortcuts();
    void WMHotKey(WPARAM wParam);
    void ShortcutChange();

    // Settings.
    std::wstring GetConfigFileName();
    void LoadSettings();
    void SaveSettings();
    void LoadShortcuts();
    void SaveShortcuts();

    // Control rules.
    void UpdateScheduleControls();
    void UpdateShortcutControls();
    void OnScheduleChange();
    void OnShortcutSelect();
    void cboMinuteKeyPress(wchar_t& Key);
    void btnDaysClick();
    void edtDaysKeyPress(wchar_t& Key);
    void lbWeekDaysysExit();
    void lbWeekDaysDblClick();
    void lbWeekDaysKeyPress(wchar_t& Key);
    // The user chose another start: the condition row follows it.
    void cboFromChange();
    // Shows the condition row's controls that the chosen start uses, hides the others.
    void UpdateConditionRow();
    // The live reading of the condition waited for ("now 43 %").
    void SetConditionReading(const std::wstring& Reading);
    // The full path of the program chosen to wait for; empty when none is.
    [[nodiscard]] std::wstring ChosenProgramPath() const;
    // Chooses the program at `Path` (empty: none), listing it when the list lacks it.
    void ChooseProgram(const std::wstring& Path);
    // Lists the running programs afresh, keeping the chosen one.
    void FillPrograms();

    // About page.
    void lblAppNameClick();
    void lblAuthorClick();
    void ZelvoraClick();

    [[nodiscard]] const FormServices& Services() const { return services_; }

protected:
    std::optional<LRESULT> OnMessage(Message& message) override;
    void LayOut() override;
    [[nodiscard]] HWND TabFrom(HWND from) const override;
    [[nodiscard]] bool OnDialogKey(const MSG& msg) override;

private:
    // Component construction, by concern.
    void CreateControls();
    void CreateTray();
    void CreateMenu();

    FormServices services_;
    GlobalShortcutState shortcuts_;

    // Tray.
    // The tray picture last handed to the shell, taken from ilTrayIcons.
    UniqueIcon trayIcon_;
    // The hint says what is scheduled: screen readers read it for the icon, so it follows
    // every change of the schedule, not only the pointer.
    void UpdateTrayHint();
    [[nodiscard]] std::wstring StatusText(std::size_t limit) const;

    // Shortcuts.
    // Registers them, giving back a refusal instead of throwing it.
    [[nodiscard]] std::exception_ptr RefusedShortcuts();
    // The field of each hotkey id.
    [[nodiscard]] std::array<HotKeyField*, 5> ShortcutFields();
    // What each hotkey id asks for as the fields stand.
    [[nodiscard]] GlobalShortcutState::Wanted WantedShortcuts();
    // While a shortcut field of the shown window has the focus, the program's own shortcuts are
    // withdrawn, so a combination typed there is the field's and runs nothing; once the focus
    // is elsewhere they are back as they were. Throws when one cannot be given back.
    void FollowShortcutFocus(HWND focus);

    // Commands.
    [[nodiscard]] TCommandReply CancelCommand();
    [[nodiscard]] TCommandReply PostponeCommand(std::int64_t minutes);
    [[nodiscard]] TCommandReply ActCommand(const TScriptCommand& command);

    // Tick.
    // A warning dialog is open; ticks that arrive through its message loop do nothing.
    bool warningOpen_ = false;
    // The schedule was postponed while its warning showed: the warning ends without acting.
    bool postponedInWarning_ = false;
    // The next scheduled action asks programs to close (SetGracefulOnce).
    bool gracefulOnce_ = false;
    // The local day of the last look, to notice the change of day.
    TDateTime lastLookDay_ = 0;
    // After the schedule moved on or changed: the displayed times, the armed state and the
    // wake timer follow.
    void ShowSchedule();
    // The warning of the due time was handled (ran, aborted or missed).
    void ScheduleHandled();
    void ReportMissed(TDateTime actionTime);
    void UpdateWake();
    // Opens the countdown for the action due at `due`, then runs or drops the action.
    void Warn(const Deadline& due);

    // Waiting for work to end.
    // The wait in progress and its readings; empty when none.
    std::unique_ptr<IWorkSampler> workSampler_;
    std::optional<WorkWatch> work_;
    // The execution state asked of Windows for the wait.
    bool keepingAwake_ = false;
    // Starts or ends the wait to follow the armed state; a program that is not running
    // disarms and throws.
    void FollowWait();
    // Throws what a wait on these inputs would refuse at its start.
    void CheckWaitTarget(const TScheduleInput& input) const;
    void EndWait();
    void LookAtWork();
    // What the hint last showed of the wait, and when: setting it is a round trip to the shell,
    // so the reading alone refreshes it only now and then.
    WorkProgress hintProgress_;
    std::int64_t hintAtMs_ = 0;

    // Controls.
    // The page face and the messages every form handles; a result when the message was one
    // of them.
    std::optional<LRESULT> HandleControlMessage(Message& message);
    // Makes `control` from `design` on `page` (or the bottom panel), in the window's font where
    // the design has none; its place counts from the page's area.
    void AddControl(Control& control, int page, ControlDesign design, const std::wstring& text,
                    DWORD style, DWORD exStyle = 0);
    void CreateAboutPage();
    void CreateConditionRow();
    void LoadImages();
    void LayoutControls();
    struct PlacedControl {
        Control* control;
        bool onPage;
    };
    std::vector<PlacedControl> controls_;
    // The top left of the pages' area, where the pages' controls count from.
    POINT pageOrigin_{0, 0};
    // The pictures of ImageList1, the buttons and the tray menu.
    PictureStrips pictures_;
    // The full path of each item of cboProgram.
    std::vector<std::wstring> programPaths_;
    // Lists `programs` in cboProgram with their icons and selects `chosen`.
    void ShowPrograms(std::vector<RunningProgram> programs, const std::wstring& chosen);
    void ScalePrograms();
};

// The one options window of the running program.
extern TformOption* formOption;

// Rebuilds the days summary of the one options window.
void UpdateDaysText();

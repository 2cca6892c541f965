#pragma once
// The options window: the controls and their handlers, a view over the schedule that the
// Scheduler holds. Its members are spread over the files of this folder by concern; the class
// stays one.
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
#include "Scheduler.h"
#include "TabControl.h"
#include "Timer.h"
#include "TrayIcon.h"
#include "WarningForm.h"
#include "Window.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Pictures of ImageList1 for the actions whose code is not their picture's index.
inline constexpr int LockPicture = 9;
inline constexpr int DisplayOffPicture = 10;

// Sent by a later start of the program to the running copy: show the options window.
inline constexpr UINT WM_SHOWOPTIONS = 0x0A75;
// The options window's own class, so a later start finds exactly this window.
inline constexpr wchar_t OptionWindowClass[] = L"TformOption";
// The window of a later start that takes the running copy's answer to its command.
inline constexpr wchar_t CommandReplyClass[] = L"ZelvoraReply";
// What the running copy returns for a command it took: this plus the exit code. 0: refused.
inline constexpr LRESULT CommandHandled = 0x100;
// Posted to itself: run the work queued for later (an action once a command's answer has gone).
// It carries nothing: sent by anyone else, it finds nothing queued.
inline constexpr UINT WM_RUNLATER = WM_APP + 2;

class TformOption : public Form, private ISchedulerView {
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
    MenuItem N5;
    MenuItem Lock1;
    MenuItem DisplayOff1;
    MenuItem N4;
    MenuItem Disable1;
    MenuItem Postpone1;
    MenuItem Postpone10;
    MenuItem Postpone30;
    MenuItem Postpone60;
    ::Timer Timer{1};
    CheckListBox lbWeekDays;
    Label lblTimer;
    // The schedule's status line on the bottom panel.
    Label lblStatus;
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
    // The program run before the action: its command line, how long the action waits for it,
    // and whether its failure holds the action back.
    Label lblRunFirst;
    Edit edtRunFirst;
    Button btnRunFirst;
    Label lblRunFirstWait;
    Edit edtRunFirstMinutes;
    Label lblRunFirstMinutes;
    CheckBox cbRunFirstMustSucceed;

    // State.
    bool FShortcutsChanged = false;

    // The schedule and the stored settings this window shows.
    [[nodiscard]] Scheduler& Model() { return model_; }
    [[nodiscard]] const Scheduler& Model() const { return model_; }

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
    // What is armed, as the tray hint says it but without its length limit.
    [[nodiscard]] std::wstring ArmedStatusText() const;
    void ShowBalloon(const std::wstring& Title, const std::wstring& Text, std::uint8_t Flags);

    // Schedule.
    [[nodiscard]] TScheduleInput ReadScheduleInput() const;
    // Everything the window holds, as the settings it would apply and store.
    [[nodiscard]] TSettings ReadSettings() const;
    // Sets the controls to `settings`: the window shows what the schedule holds.
    void ShowSettings(const TSettings& settings);
    // Applies what the controls hold, as Apply does but with the window left as it is.
    void ApplySchedule();
    // Applies the given inputs with the rest of what the controls hold.
    void ApplySchedule(const TScheduleInput& input);
    void TimerTimer();
    // Minute text that is no count to schedule is refused before anything changes.
    void CheckMinuteText() const;

    // Actions and shortcuts. `Graceful` asks programs to close for this action even where the
    // applied settings do not.
    void ExecuteAction(std::uint8_t Code, bool Graceful = false);
    // Commands a later start hands over.
    [[nodiscard]] TCommandReply RunCommand(const TScriptCommand& command);
    [[nodiscard]] std::optional<LRESULT> WMCopyData(HWND sender, const COPYDATASTRUCT& data);
    void RegisterShortcut(HotKeyField& Field, int Id);
    void RegisterShortcuts();
    void WMHotKey(WPARAM wParam);
    void ShortcutChange();

    // Settings: the schedule reads the file; the window shows what it read.
    void LoadSettings();
    // Stores what the controls hold, applying nothing.
    void SaveSettings();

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
    // Browse for the program to run first: it takes the place of the line's program, its
    // arguments stay.
    void btnRunFirstClick();

    // About page.
    void lblAppNameClick();
    void lblAuthorClick();
    void ZelvoraClick();

    [[nodiscard]] const FormServices& Services() const { return services_; }

    // The tray's picture `index` (0 armed, 1 nothing armed) at `size` pixels.
    static UniqueIcon TrayPicture(int index, int size);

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
    Scheduler model_;
    GlobalShortcutState shortcuts_;

    // Tray.
    // The hint says what is scheduled: screen readers read it for the icon, so it follows
    // every change of the schedule, not only the pointer.
    void UpdateTrayHint();

    // The first start's word on where the program lives.
    void Welcome();
    // The status line says what the hint says, in full.
    void ShowStatus();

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

    // The view of the schedule.
    void ScheduleShown() override;
    void HintChanged() override;
    void OpenWarning(const WarningInfo& warning) override;
    void CloseWarning() override;
    // The countdown while it is open; its end goes to the model.
    std::unique_ptr<TformWarning> warning_;
    void WarningClosed(int result);
    void Balloon(const std::wstring& title, const std::wstring& text) override;
    void ShowReading(int start, const std::wstring& reading) override;
    // The timer follows the schedule's next look.
    void FollowTimer();

    // Work queued to run once the message being handled is done.
    std::vector<std::function<void()>> later_;
    void RunLater(std::function<void()> work);
    void RunQueued();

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
    void CreateRunFirstRows();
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

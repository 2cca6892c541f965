#pragma once
// The countdown warning: always on top, it names the action and counts a minute down; then,
// or at "&Do it now!", the action runs; "&Abort" or closing the dialog cancels it. It is
// modeless: opening it returns at once, and it tells its owner how it ended.
#include "Controls.h"
#include "Form.h"
#include "PostedWork.h"
#include "Timer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

inline constexpr wchar_t WarningWindowClass[] = L"TformWarning";

// How the countdown ended.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
// The action time passed while the countdown could not run (the computer slept): nothing runs.
inline constexpr int mrMissed = 100;
// The user moved the action later; it does not run now.
inline constexpr int mrPostpone = 101;

// What the Postpone button offers, in minutes; a plain click takes the first.
inline constexpr std::array<int, 3> PostponeChoices{10, 30, 60};
// The menu item of one choice: "&10 minutes".
[[nodiscard]] std::wstring PostponeCaption(int minutes);

class TformWarning : public Form {
public:
    TformWarning() = default;
    ~TformWarning() override;

    // Builds the hidden dialog, centred on the screen and owned by `owner`, and runs FormCreate:
    // the countdown starts here, before the dialog is shown.
    void Create(HWND owner);
    // Runs FormShow and shows the dialog, active, with the focus on "&Abort"; returns at once and
    // leaves the owner enabled. `ended` gets the result once, after the message that ended it.
    void Show(std::function<void(int result)> ended);
    // Ends the countdown as "&Abort" does, as when the schedule is cancelled from elsewhere.
    void Close() { End(mrAbort); }
    // Ends the countdown with `result` unless it has ended already: the timer stops, the dialog
    // hides, and the result is reported once the message being handled is done.
    void End(int result);
    // mrNone while the countdown runs.
    [[nodiscard]] int Result() const { return result_; }

    std::uint8_t FSecondsLeft = 0;
    std::wstring FActionName;
    // The message says that programs will be asked to close and may hold the action back.
    bool FAsksPrograms = false;
    // Milliseconds of real time until the action; the countdown shows and ends by it.
    std::function<std::int64_t()> TimeLeft;
    // Moves the action the chosen minutes later; the dialog then ends with mrPostpone.
    std::function<void(int minutes)> OnPostpone;

    // Components; the buttons take the focus in this order.
    Memo Memo1;
    Label lblTimeOut;
    ProgressBar pbTimeOut;
    Button btnDoIt;
    Button btnAbort;
    Button btnPostpone;
    ::Timer WarningTimer{1};

    void FormCreate();
    void FormShow();
    void WarningTimerTimer();
    void btnPostponeClick(int minutes);
    // The menu of the Postpone button's arrow: the minutes to postpone by.
    void btnPostponeDropDown();

protected:
    std::optional<LRESULT> OnMessage(Message& message) override;
    void LayOut() override;
    // The designed client area, taller by what the message grew for `dpi_`.
    [[nodiscard]] SIZE DesignClientSize() const override;

private:
    void CreateControls();
    void CreateTooltips();
    // Places the controls for the DPI and the message as it now reads: the message box grows
    // until every line shows, and what lies below it moves down with the dialog's bottom.
    void FitToText();
    // Gives the result to the owner, or holds it while the Postpone menu is open, since the
    // owner may destroy the dialog.
    void Report();

    int result_ = mrNone;
    std::function<void(int result)> ended_;
    PostedWork posted_;
    bool shown_ = false;
    bool menuOpen_ = false;
    bool reportHeld_ = false;
    // Gone with the dialog: a menu's loop may run its owner's code, which may destroy it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // How much taller than designed the message is, in pixels at 96 DPI.
    int grow_ = 0;
    HWND tooltip_ = nullptr;
};

struct WarningRequest {
    std::wstring ActionName;
    // The action asks programs to close rather than forcing them.
    bool AsksPrograms = false;
    std::function<std::int64_t()> TimeLeft;
    std::function<void(int minutes)> Postpone;
};

// Creates the warning for `request` and shows it over `owner`, returning at once. `ended` gets
// how it ended, once, after the message that ended it: mrOk ("&Do it now!" or the countdown ran
// out), mrAbort ("&Abort" or Close()), mrCancel (closed by the window system), mrMissed (the
// action time passed while the countdown could not run) or mrPostpone (after request.Postpone).
// The caller may destroy the warning from inside `ended` or at any time; destroying it before
// it ended closes it without a report.
[[nodiscard]] std::unique_ptr<TformWarning> OpenWarning(HWND owner, WarningRequest request,
                                                        std::function<void(int result)> ended);

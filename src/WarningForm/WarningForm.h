#pragma once
// The countdown warning: always on top, it names the action and counts a minute down; then,
// or at "&Do it now!", the action runs; "&Abort" or closing the dialog cancels it.
#include "Controls.h"
#include "Form.h"
#include "Timer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

inline constexpr wchar_t WarningWindowClass[] = L"TformWarning";

// Modal results.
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
    // Shows the dialog with the owner disabled and runs its message loop until a result is set;
    // a quit message ends it as closing it does and is passed on.
    int ShowModal();

    [[nodiscard]] int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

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

private:
    void CreateControls();
    void CreateTooltips();
    // Places the controls for the DPI and the message as it now reads: the message box grows
    // until every line shows, and what lies below it moves down with the dialog's bottom.
    void FitToText();

    int modalResult_ = mrNone;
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

// Creates, shows and frees one warning; gives the modal result.
int ShowWarningDialog(HWND owner, WarningRequest request);

// Closes the warning that `owner`'s thread shows for it, as closing it by the window system does.
void CloseOpenWarning(HWND owner);

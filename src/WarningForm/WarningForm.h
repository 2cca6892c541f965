#pragma once
// The countdown warning: always on top, it names the action and counts a minute down; then,
// or at "&Do it now!", the action runs; "&Abort" or closing the dialog cancels it.
#include "Controls.h"
#include "Form.h"
#include "Timer.h"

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
    // Milliseconds of real time until the action; the countdown shows and ends by it.
    std::function<std::int64_t()> TimeLeft;

    // Components; the two buttons take the focus in this order.
    Memo Memo1;
    Label lblTimeOut;
    Button btnDoIt;
    Button btnAbort;
    ::Timer WarningTimer{1};

    void FormCreate();
    void FormShow();
    void WarningTimerTimer();

protected:
    std::optional<LRESULT> OnMessage(Message& message) override;
    void LayOut() override;

private:
    void CreateControls();
    void CreateTooltips();

    int modalResult_ = mrNone;
    HWND tooltip_ = nullptr;
};

// Creates, shows and frees one warning for the named action, counting down by `timeLeft`;
// gives the modal result.
int ShowWarningDialog(HWND owner, const std::wstring& actionName,
                      std::function<std::int64_t()> timeLeft);

#pragma once
// The wake timer, the keeping awake and the wake-timer setting over the system's calls: a
// waitable timer with a wake reason, a power request whose reason `powercfg /requests` shows
// (the execution state where the system has no power requests), and the power plan's setting.
#include "WakeApi.h"
#include "WakeSystemApi.h"

#include <optional>

class WinWakeApi final : public IWakeApi {
public:
    // The real system.
    WinWakeApi();
    explicit WinWakeApi(IWakeSystemApi& system);
    // Lets the computer sleep and drops the wake timer.
    ~WinWakeApi() override;
    WinWakeApi(const WinWakeApi&) = delete;
    WinWakeApi& operator=(const WinWakeApi&) = delete;

    PowerResult SetWakeTimer(TDateTime utc) override;
    void CancelWakeTimer() override;
    void KeepAwake(bool awake) override;
    void SetAwakeReason(const std::wstring& reason) override;
    void RenewKeepAwake() override;
    WakeTimerSetting ReadWakeTimerSetting() override;

private:
    // A fresh request with the current reason, set before the one it replaces is dropped.
    void Hold();
    void Release();
    void DropRequest();
    bool ModernStandby();

    IWakeSystemApi& system_;
    HANDLE timer_ = nullptr;
    HANDLE request_ = nullptr;
    bool awake_ = false;
    bool executionState_ = false;
    std::optional<bool> modernStandby_;
    std::wstring reason_;
};

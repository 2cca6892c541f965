#pragma once
#include <windows.h>

#include <functional>

// A periodic window timer; its ticks arrive as WM_TIMER at the owner, which calls Tick.
class Timer {
public:
    Timer(UINT_PTR id, UINT interval = 1000) : id_(id), interval_(interval) {}
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() { Stop(); }

    void SetOwner(HWND owner) { owner_ = owner; }
    [[nodiscard]] bool Enabled() const { return enabled_; }
    // Throws UserError when the window system has no timer left.
    void SetEnabled(bool enabled);
    [[nodiscard]] UINT_PTR Id() const { return id_; }
    [[nodiscard]] UINT Interval() const { return interval_; }
    // Takes effect at once when enabled: the next tick comes one new interval from now.
    void SetInterval(UINT interval);
    // Called by the owner for WM_TIMER with this id.
    void Tick() {
        if (enabled_ && OnTimer)
            OnTimer();
    }

    std::function<void()> OnTimer;

private:
    void Stop();
    HWND owner_ = nullptr;
    UINT_PTR id_;
    UINT interval_;
    bool enabled_ = false;
};

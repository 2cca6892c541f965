/*
 * Wraps SetTimer and KillTimer for one id on the owner window and tracks whether the timer runs,
 * so repeated calls that change nothing make no system call.
 */
#include "Timer.h"

#include "UserError.h"

void Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    if (enabled) {
        // enabled_ turns true only after SetTimer succeeds, so a failure leaves the timer off.
        if (!SetTimer(owner_, id_, interval_, nullptr))
            throw UserError(L"Not enough timers available");
        enabled_ = true;
    } else {
        Stop();
    }
}

void Timer::SetInterval(UINT interval) {
    if (interval == interval_)
        return;
    interval_ = interval;
    // Setting the timer of the same id again replaces it.
    if (enabled_ && !SetTimer(owner_, id_, interval_, nullptr))
        throw UserError(L"Not enough timers available");
}

void Timer::Stop() {
    if (enabled_) {
        KillTimer(owner_, id_);
        enabled_ = false;
    }
}

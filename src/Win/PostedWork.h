#pragma once
// Work a window leaves for later, run once the message being handled is done. The message that
// wakes the window carries nothing: whoever sends it only makes the window run what it queued
// itself, so no other program can ask it for anything this way.
#include <windows.h>

#include <deque>
#include <functional>

class PostedWork {
public:
    // Queues `work` and posts `window` a wake-up for it.
    void Post(HWND window, std::function<void()> work);
    // For the window's handler of WakeMessage: runs the oldest queued piece, if any. The piece
    // may destroy the window and the object that holds this queue: nothing is touched after it.
    void RunNext();
    // Forgets what waits, as a window whose object goes must.
    void Clear() { queue_.clear(); }
    [[nodiscard]] static UINT WakeMessage();

private:
    std::deque<std::function<void()>> queue_;
};

#include "PostedWork.h"

#include <utility>

UINT PostedWork::WakeMessage() {
    static const UINT message = RegisterWindowMessageW(L"Zelvora.PostedWork");
    return message;
}

void PostedWork::Post(HWND window, std::function<void()> work) {
    queue_.push_back(std::move(work));
    PostMessageW(window, WakeMessage(), 0, 0);
}

void PostedWork::RunNext() {
    if (queue_.empty())
        return;
    auto work = std::move(queue_.front());
    queue_.pop_front();
    // Each piece posted its own wake-up, and this one may end the queue's owner.
    work();
}

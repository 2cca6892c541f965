/*
 * Reads how present the user is: the milliseconds since the last input, and whether something
 * keeps the display on. RealPresenceSystem answers from the system and loads the power and
 * controller libraries at first use. WinPresence can also take another IPresenceSystem. Read
 * combines the keyboard and mouse idle time with controller activity, which it finds by comparing
 * each slot's packet number with the last reading. It marks the display as kept when a power
 * request requires it, or when the shell reports presentation or full-screen mode.
 */
#include "WinPresence.h"

#include "DllEntry.h"

#include <shellapi.h>
#include <xinput.h>

#include <algorithm>
#include <memory>

namespace {

// SystemExecutionState of CallNtPowerInformation: what every program asks of power together.
constexpr int SystemExecutionStateLevel = 16;

class RealPresenceSystem final : public IPresenceSystem {
public:
    std::optional<std::int64_t> MsSinceKeyOrMouse() override {
        LASTINPUTINFO last{sizeof last, 0};
        if (!GetLastInputInfo(&last))
            return std::nullopt;
        // Both are 32-bit tick counts: the difference is right across their wrap.
        return static_cast<std::int64_t>(static_cast<DWORD>(GetTickCount() - last.dwTime));
    }
    // A 64-bit tick count, so the times Read stores and subtracts do not wrap.
    std::int64_t NowMs() override { return static_cast<std::int64_t>(GetTickCount64()); }
    std::optional<unsigned long> ExecutionState() override {
        // The power library and the controller library load at the first reading and stay for
        // the wait.
        if (!powerTried_) {
            powerTried_ = true;
            // Loading is tried only once. When the library or its entry is missing, every later
            // reading returns empty without loading again.
            power_.reset(LoadLibraryExW(L"powrprof.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
            if (power_)
                callPower_ =
                    EntryAs<CallPower>(GetProcAddress(power_.get(), "CallNtPowerInformation"));
        }
        ULONG state = 0;
        // A missing entry or a nonzero status both give an empty reading.
        if (!callPower_ ||
            callPower_(SystemExecutionStateLevel, nullptr, 0, &state, sizeof state) != 0)
            return std::nullopt;
        return state;
    }
    std::optional<int> NotificationState() override {
        QUERY_USER_NOTIFICATION_STATE state{};
        if (FAILED(SHQueryUserNotificationState(&state)))
            return std::nullopt;
        return static_cast<int>(state);
    }
    std::optional<unsigned long> ControllerPacket(unsigned slot) override {
        if (!controllerTried_) {
            controllerTried_ = true;
            // The first of the two libraries that loads is kept.
            for (const wchar_t* name : {L"xinput1_4.dll", L"xinput9_1_0.dll"}) {
                controller_.reset(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
                if (controller_)
                    break;
            }
            if (controller_)
                getState_ = EntryAs<GetState>(GetProcAddress(controller_.get(), "XInputGetState"));
        }
        XINPUT_STATE state{};
        // An empty result covers both a missing library and a slot with no controller connected.
        if (!getState_ || getState_(slot, &state) != ERROR_SUCCESS)
            return std::nullopt;
        return state.dwPacketNumber;
    }

private:
    using CallPower = LONG(WINAPI*)(int, void*, ULONG, void*, ULONG);
    using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
    UniqueModule power_;
    bool powerTried_ = false;
    CallPower callPower_ = nullptr;
    UniqueModule controller_;
    bool controllerTried_ = false;
    GetState getState_ = nullptr;
};

} // namespace

// The default constructor owns a RealPresenceSystem. The other constructor borrows the caller's
// system, which must outlive this object.
WinPresence::WinPresence() : own_(std::make_unique<RealPresenceSystem>()), system_(own_.get()) {}

WinPresence::WinPresence(IPresenceSystem& system) : system_(&system) {}

WinPresence::~WinPresence() = default;

std::optional<Presence> WinPresence::Read() {
    const std::optional<std::int64_t> keyOrMouse = system_->MsSinceKeyOrMouse();
    // Without the key-or-mouse time there is no reading at all.
    if (!keyOrMouse)
        return std::nullopt;
    const std::int64_t now = system_->NowMs();
    Presence presence;
    presence.msSinceInput = *keyOrMouse;

    const bool first = !lastEmptyReadMs_;
    // Slots without a controller are read only on the first call and then once every
    // EmptySlotReadMs. Connected slots are read on every call.
    const bool emptyToo = first || now - *lastEmptyReadMs_ >= EmptySlotReadMs;
    if (emptyToo)
        lastEmptyReadMs_ = now;
    for (unsigned slot = 0; slot < packets_.size(); ++slot) {
        if (!packets_[slot] && !emptyToo)
            continue;
        // Example: a slot that was empty and now returns packet 5 counts as input, and so does one
        // that goes from 5 to 6. A slot that returns 5 on the first reading, or stays at 5, does
        // not.
        const std::optional<unsigned long> packet = system_->ControllerPacket(slot);
        // A controller whose state changed, or one connected since the first reading: input.
        if (packet && packet != packets_[slot] && (packets_[slot] || !first))
            controllerInputMs_ = now;
        // A failed read stores an empty value, so the slot is then polled only with the empty ones
        // until it answers again.
        packets_[slot] = packet;
    }
    // Controller input can only lower the idle time. Example: keyboard idle for 60000 ms and
    // controller input 2000 ms ago give 2000.
    if (controllerInputMs_)
        presence.msSinceInput = std::min(presence.msSinceInput, now - *controllerInputMs_);

    // A missing answer from either source simply does not count toward keeping the display on.
    const std::optional<unsigned long> state = system_->ExecutionState();
    const std::optional<int> shell = system_->NotificationState();
    presence.displayKept =
        (state && (*state & ES_DISPLAY_REQUIRED) != 0) ||
        (shell && (*shell == QUNS_PRESENTATION_MODE || *shell == QUNS_RUNNING_D3D_FULL_SCREEN));
    return presence;
}

#pragma once
// Whether the user is there, as Windows tells it: keyboard and mouse input, a game controller's
// input, and programs that keep the display on for someone watching (a video, a presentation).
#include "Handles.h"
#include "WorkSampler.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

// The calls it makes; tests answer them instead.
class IPresenceSystem {
public:
    virtual ~IPresenceSystem() = default;
    // Milliseconds since the last keyboard or mouse input; empty when it cannot be read.
    [[nodiscard]] virtual std::optional<std::int64_t> MsSinceKeyOrMouse() = 0;
    // Milliseconds of a clock that only moves forward.
    [[nodiscard]] virtual std::int64_t NowMs() = 0;
    // The system's execution state (ES_ flags); empty when it cannot be read.
    [[nodiscard]] virtual std::optional<unsigned long> ExecutionState() = 0;
    // The shell's QUERY_USER_NOTIFICATION_STATE; empty when it cannot be read.
    [[nodiscard]] virtual std::optional<int> NotificationState() = 0;
    // The input packet number of a game controller (0 to 3); empty when none is connected there
    // or the controller library is missing.
    [[nodiscard]] virtual std::optional<unsigned long> ControllerPacket(unsigned slot) = 0;
};

class WinPresence {
public:
    // The real system.
    WinPresence();
    explicit WinPresence(IPresenceSystem& system);
    WinPresence(const WinPresence&) = delete;
    WinPresence& operator=(const WinPresence&) = delete;
    ~WinPresence();

    [[nodiscard]] std::optional<Presence> Read();

private:
    // Looking for a controller where none is connected is slow: the empty places are tried
    // once a minute, the connected ones at every reading.
    static constexpr std::int64_t EmptySlotReadMs = 60000;

    // Set when the object reads the real system.
    std::unique_ptr<IPresenceSystem> own_;
    IPresenceSystem* system_;
    std::array<std::optional<unsigned long>, 4> packets_{};
    std::optional<std::int64_t> lastEmptyReadMs_;
    std::optional<std::int64_t> controllerInputMs_;
};

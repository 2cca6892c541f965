#pragma once
// Action codes and the system request that each one stands for.
#include <cstdint>

constexpr std::uint8_t ActionTurnOff = 0;
constexpr std::uint8_t ActionRestart = 1;
constexpr std::uint8_t ActionStandby = 2;
constexpr std::uint8_t ActionHibernate = 3;
constexpr std::uint8_t ActionLogOff = 9;
// Neither ends the session nor sleeps: no wake timer, no privilege.
constexpr std::uint8_t ActionLock = 10;
constexpr std::uint8_t ActionDisplayOff = 11;

// Exit request flags, with the values the system gives them.
constexpr std::uint32_t ExitLogOff = 0x0;
constexpr std::uint32_t ExitReboot = 0x2;
constexpr std::uint32_t ExitForce = 0x4;
constexpr std::uint32_t ExitPowerOff = 0x8;
constexpr std::uint32_t ExitForceIfHung = 0x10;

enum class ActionKind { None, ExitWindows, Suspend, Lock, DisplayOff };

struct ActionOperation {
    ActionKind Kind = ActionKind::None;
    // For ExitWindows.
    std::uint32_t ExitFlags = 0;
    // For Suspend, in the order the suspend request takes them.
    bool Hibernate = false;
    bool ForceCritical = false;
    bool DisableWakeEvent = false;
};

// Kind None for every code that names no action. Exit requests are forced; `graceful` asks the
// programs to close instead, so one with unsaved work can hold the request back (only one that
// does not answer is ended).
[[nodiscard]] ActionOperation OperationForCode(std::uint8_t code, bool graceful = false);

// Turn off, restart and hibernate: worth waking a sleeping computer for.
[[nodiscard]] bool ActionWakes(std::uint8_t code);

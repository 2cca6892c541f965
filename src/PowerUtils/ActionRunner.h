#pragma once
// Runs the system request that an action code stands for.
#include <cstdint>

class IPowerApi;

// False, without any system call, for a code that names no action. `graceful`: the exit
// requests ask programs to close rather than forcing them.
[[nodiscard]] bool RunActionCode(IPowerApi& api, std::uint8_t code, bool graceful = false) noexcept;
[[nodiscard]] bool RunActionCode(std::uint8_t code, bool graceful = false) noexcept;

#pragma once
// Runs the system request that an action code stands for.
#include <cstdint>

class IPowerApi;

// False, without any system call, for a code that names no action.
[[nodiscard]] bool RunActionCode(IPowerApi& api, std::uint8_t code) noexcept;
[[nodiscard]] bool RunActionCode(std::uint8_t code) noexcept;

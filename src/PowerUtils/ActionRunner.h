#pragma once
// Runs the system request that an action code stands for.
#include "PowerResult.h"

#include <cstdint>

class IPowerApi;

// Refused, without any system call, for a code that names no action. `graceful`: the exit
// requests ask programs to close rather than forcing them. Standby on Modern Standby (no S1-S3)
// turns the display off, as the sleep button does there; with no standby at all it is refused.
[[nodiscard]] PowerResult RunActionCode(IPowerApi& api, std::uint8_t code,
                                        bool graceful = false) noexcept;
[[nodiscard]] PowerResult RunActionCode(std::uint8_t code, bool graceful = false) noexcept;

// What RunActionCode would be refused before it asks Windows to act: the shutdown right, or no
// standby at all. A script is answered with it before the action runs.
[[nodiscard]] PowerResult CheckActionCode(IPowerApi& api, std::uint8_t code) noexcept;

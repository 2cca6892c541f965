#pragma once
// How long until a scheduled action, as the tray hint says it: "in 1 h 12 min".
#include <cstdint>
#include <string>

// Whole minutes, counted down; days and hours above an hour and a day. Under a minute, and
// once due, "in less than a minute".
[[nodiscard]] std::wstring TimeLeftText(std::int64_t msLeft);

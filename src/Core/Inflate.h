#pragma once
// Raw deflate streams (RFC 1951): the build stores the program's pictures compressed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The `size` bytes that `deflated` stands for; empty when the stream is damaged, ends early or
// stands for any other number of bytes (no more than `size` are ever written).
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
Inflate(std::span<const std::uint8_t> deflated, std::size_t size);

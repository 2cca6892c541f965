#pragma once
// The text of integer, Boolean and flag-string values in the settings file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What marks hexadecimal digits: "$", "0x" or "0X"; the minutes field also takes a lone "x" or "X".
enum class HexMark { DollarOr0x, AlsoBareX };

// Decimal with an optional sign, or hexadecimal digits of either case after their mark (a sign
// may come first). Hexadecimal values of up to 32 bits are taken as two's complement, so
// "$FFFFFFFF" is -1, and the sign applies to the 32-bit value, so "-$80000000" is -2147483648.
// Empty for blanks, any other character, an empty number, and decimal values outside
// -2147483648..2147483647.
std::optional<std::int32_t> ParseIntegerText(std::wstring_view text,
                                             HexMark mark = HexMark::DollarOr0x);

// Signed decimal without blanks or leading zeros.
std::wstring IntegerToText(std::int64_t value);

// An integer: 0 is false, any other is true. Empty for text that is no integer.
std::optional<bool> ParseBooleanText(std::wstring_view text);
std::wstring BooleanToText(bool value);

// Position index (from 0) of a flag string: on only where it holds '1'; positions beyond the
// end are off.
bool FlagAt(std::wstring_view flags, std::size_t index);

// One '1' or '0' per position.
std::wstring BuildFlags(const std::vector<bool>& positions);

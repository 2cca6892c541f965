#pragma once
// Whole numbers as text, without the C library's formatted output (which brings in its
// floating-point printer, about 20 KB, for the program's few numbers).
#include <cstddef>
#include <string>

// "-12", "0", "4294967295".
[[nodiscard]] std::wstring DecimalText(long long value);

// At least `width` digits, zeros in front: PaddedText(7, 2) is "07".
[[nodiscard]] std::wstring PaddedText(long long value, std::size_t width);

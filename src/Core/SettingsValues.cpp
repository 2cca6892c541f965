/*
 * Reads and writes the text forms of integer, Boolean and flag-string settings. ParseIntegerText
 * takes a sign, then a hexadecimal mark, then digits, and range-checks the result.
 * ParseBooleanText reads through it, and flag strings hold one character per position.
 */
#include "SettingsValues.h"
#include "NumberText.h"

namespace {

// Gives the value of c as a digit of base, or -1. Letters count only up to the base, so 'a' in
// base 10 is 10, which is not below 10, and gives -1.
int DigitValue(wchar_t c, unsigned base) {
    int value = -1;
    if (c >= L'0' && c <= L'9')
        value = c - L'0';
    else if (c >= L'a' && c <= L'f')
        value = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F')
        value = c - L'A' + 10;
    return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

} // namespace

std::optional<std::int32_t> ParseIntegerText(std::wstring_view text, HexMark mark) {
    bool negative = false;
    // The sign is taken before the mark, so "-$10" parses but "$-10" fails, because '-' is no
    // digit.
    if (!text.empty() && (text.front() == L'-' || text.front() == L'+')) {
        negative = text.front() == L'-';
        text.remove_prefix(1);
    }
    unsigned base = 10;
    // The one-character marks are tried first. Without a mark, "0x" still counts as one, where '0'
    // would otherwise be read as a digit and 'x' would fail.
    if (text.starts_with(L'$') ||
        (mark == HexMark::AlsoBareX && (text.starts_with(L'x') || text.starts_with(L'X')))) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with(L"0x") || text.starts_with(L"0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    // Catches text that held only a sign or a mark, such as "-", "$" or "0x", as well as empty
    // text.
    if (text.empty())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    for (const wchar_t c : text) {
        const int digit = DigitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + static_cast<unsigned>(digit);
        // Checking after every digit keeps the magnitude within 32 bits, so the next multiply (at
        // most 0xFFFFFFFF * 16 + 15) cannot overflow 64 bits.
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
    }
    std::int64_t value = 0;
    if (base == 16) {
        // Reinterprets hexadecimal values as 32-bit two's complement: "$FFFFFFFF" gives -1, so
        // "-$FFFFFFFF" gives 1.
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    } else {
        // Only a negative sign admits 2147483648, so "-2147483648" parses while "2147483648" is
        // empty.
        if (magnitude > (negative ? 2147483648ull : 2147483647ull))
            return std::nullopt;
        value = static_cast<std::int64_t>(magnitude);
    }
    // Negating the hexadecimal -2147483648 wraps, as a 32-bit negation does.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(negative ? -value : value));
}

std::wstring IntegerToText(std::int64_t value) {
    return DecimalText(value);
}

std::optional<bool> ParseBooleanText(std::wstring_view text) {
    // Any integer form works, hexadecimal included: "2" is true, "$0" is false.
    const std::optional<std::int32_t> value = ParseIntegerText(text);
    if (!value)
        return std::nullopt;
    return *value != 0;
}

std::wstring BooleanToText(bool value) {
    return value ? L"1" : L"0";
}

bool FlagAt(std::wstring_view flags, std::size_t index) {
    // Any character other than '1' is off, as well as any index past the end.
    return index < flags.size() && flags[index] == L'1';
}

std::wstring BuildFlags(const std::vector<bool>& positions) {
    std::wstring flags;
    flags.reserve(positions.size());
    for (const bool on : positions)
        flags += on ? L'1' : L'0';
    return flags;
}

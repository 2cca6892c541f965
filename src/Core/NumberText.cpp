/*
 * Writes whole numbers as wide decimal text; PaddedText builds on DecimalText.
 */
#include "NumberText.h"

#include <iterator>

std::wstring DecimalText(long long value) {
    // Counted as unsigned, so the most negative value has its digits too.
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    wchar_t digits[24];
    // Digits are written backwards from the end of the buffer, so no reversal is needed; 24 slots
    // are more than 20 digits plus a sign.
    wchar_t* at = digits + std::size(digits);
    do {
        *--at = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--at = L'-';
    return {at, digits + std::size(digits)};
}

std::wstring PaddedText(long long value, std::size_t width) {
    std::wstring text = DecimalText(value);
    const std::size_t sign = value < 0 ? 1 : 0;
    if (text.size() - sign < width)
        text.insert(sign, width - (text.size() - sign), L'0');
    return text;
}

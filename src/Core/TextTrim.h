#pragma once
#include <string>

// Without blanks and control characters (codes 0 to 32) at either end.
[[nodiscard]] inline std::wstring TrimBlanksAndControls(const std::wstring& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && text[first] <= L' ')
        ++first;
    while (last > first && text[last - 1] <= L' ')
        --last;
    return text.substr(first, last - first);
}

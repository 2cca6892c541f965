#include "ScheduleControlRules.h"

std::wstring DaysSummary(const std::vector<std::pair<std::wstring, bool>>& days) {
    std::wstring text;
    int checked = 0;
    for (const auto& [name, on] : days) {
        if (!on)
            continue;
        ++checked;
        if (checked == 7)
            text = L"Every day";
        else
            text += name + L"; ";
    }
    return text;
}

bool MinuteKeyPasses(wchar_t key) {
    return key == L'\b' || key == L'\r' || (key >= L'0' && key <= L'9');
}

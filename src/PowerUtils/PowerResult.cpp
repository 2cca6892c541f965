/*
 * Builds the results that power requests return. Success sets only Done. A refusal keeps the
 * caller's wording, the system code and a reason. When no reason is given, the reason comes from
 * the system's text for the code, with fallbacks for a code without text or for no code at all.
 */
#include "PowerResult.h"

#include "NumberText.h"
#include "SystemErrorText.h"

#include <utility>

std::wstring PowerResult::Message() const {
    return Done ? std::wstring() : Refused + L": " + Reason;
}

PowerResult PowerResult::Success() {
    PowerResult result;
    result.Done = true;
    return result;
}

PowerResult PowerResult::Refusal(std::wstring refused, DWORD error) {
    // With code 5 and no system text the reason becomes "System error 5."; with code 0 the system
    // is not asked and the reason is "Windows gave no reason."
    std::wstring reason = error != ERROR_SUCCESS ? SystemErrorText(error) : std::wstring();
    if (reason.empty())
        reason = error != ERROR_SUCCESS ? L"System error " + DecimalText(error) + L"."
                                        : L"Windows gave no reason.";
    return Refusal(std::move(refused), error, std::move(reason));
}

PowerResult PowerResult::Refusal(std::wstring refused, DWORD error, std::wstring reason) {
    PowerResult result;
    result.Refused = std::move(refused);
    result.Error = error;
    result.Reason = std::move(reason);
    return result;
}

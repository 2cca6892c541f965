/*
 * Adds a full stop after a message ending in a character coded above '.'.
 */
#include "ErrorText.h"

std::wstring ErrorBoxText(const std::wstring& message) {
    if (!message.empty() && static_cast<unsigned>(message.back()) > 0x2E)
        return message + L".";
    return message;
}

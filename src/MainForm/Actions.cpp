/*
 * Runs actions picked in the window or its menu through the model.
 */
#include "MainForm.h"

void TformOption::ExecuteAction(std::uint8_t Code, bool Graceful) {
    model_.ExecuteAction(Code, Graceful);
}

void TformOption::MenuActionsClick(MenuItem& Sender) {
    // Only the Tag's low byte names the action; higher bits are dropped.
    ExecuteAction(static_cast<std::uint8_t>(Sender.Tag & 0xFF));
}

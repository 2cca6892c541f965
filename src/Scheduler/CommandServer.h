#pragma once
// Commands a later start hands over, run against the schedule as a script would have the user
// run them: never through a control.
#include "CommandMessage.h"
#include "Scheduler.h"

#include <functional>

struct CommandOutcome {
    TCommandReply Reply;
    // Work to do once the answer has gone (an action at once); empty when none.
    std::function<void()> Then;
};

[[nodiscard]] CommandOutcome RunScriptCommand(Scheduler& model, const TScriptCommand& command);

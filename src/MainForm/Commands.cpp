// Commands a later start hands over: run against the schedule, never through a control; the
// answer goes back to the start that asked.
#include "MainForm.h"

#include "CommandMessage.h"
#include "CommandServer.h"

#include <span>

TCommandReply TformOption::RunCommand(const TScriptCommand& command) {
    CommandOutcome outcome = RunScriptCommand(model_, command);
    if (outcome.Then)
        RunLater(std::move(outcome.Then));
    return outcome.Reply;
}

std::optional<LRESULT> TformOption::WMCopyData(HWND sender, const COPYDATASTRUCT& data) {
    if (data.dwData != CommandMessageMark || !data.lpData)
        return std::nullopt;
    const auto command =
        DecodeCommandMessage(std::span(static_cast<const std::uint8_t*>(data.lpData), data.cbData));
    if (!command)
        return 0;
    TCommandReply reply = RunCommand(*command);
    if (reply.Text.size() > MaxReplyText)
        reply.Text.resize(MaxReplyText);
    // The answer goes only to a reply window of a later start.
    wchar_t className[64] = {};
    if (IsWindow(sender) && GetClassNameW(sender, className, 64) &&
        std::wstring_view(className) == CommandReplyClass) {
        const auto bytes = EncodeCommandReply(reply);
        COPYDATASTRUCT answer{CommandReplyMark, static_cast<DWORD>(bytes.size()),
                              const_cast<std::uint8_t*>(bytes.data())};
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(sender, WM_COPYDATA, reinterpret_cast<WPARAM>(Handle()),
                            reinterpret_cast<LPARAM>(&answer), SMTO_BLOCK | SMTO_ABORTIFHUNG, 5000,
                            &ignored);
    }
    // The exit code travels here too: a start that cannot take the text still learns it.
    return CommandHandled + reply.ExitCode;
}

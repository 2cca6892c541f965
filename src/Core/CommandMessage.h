#pragma once
// The one message a later start sends the running copy, and the running copy's reply. Both are
// versioned little-endian records; a decoder takes only what its encoder writes for a command
// the parser can give, so a damaged or hostile message is refused, never misread.
#include "ScriptCommand.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr std::uint16_t CommandMessageVersion = 2;
// What each record is marked with where it travels (the dwData of WM_COPYDATA): its magic.
inline constexpr std::uint32_t CommandMessageMark = 0x43564C5A; // "ZLVC"
inline constexpr std::uint32_t CommandReplyMark = 0x52564C5A;   // "ZLVR"
// The reply text's limit, in UTF-16 units.
inline constexpr std::size_t MaxReplyText = 8192;

// What the encoders throw for what they must never be given. Not one of the library's exceptions
// with a message: those bring its narrow strings into the program.
class CommandOutOfRange : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "command out of range"; }
};

// Throws CommandOutOfRange for a command that does not travel (see TravelsToRunningCopy).
[[nodiscard]] std::vector<std::uint8_t> EncodeCommandMessage(const TScriptCommand& command);
[[nodiscard]] std::optional<TScriptCommand>
DecodeCommandMessage(std::span<const std::uint8_t> data);

struct TCommandReply {
    int ExitCode = ceDone; // a CommandExitCode
    // Lines for the console or a box: no control characters but tab, CR and LF.
    std::wstring Text;

    bool operator==(const TCommandReply&) const = default;
};

// Throws CommandOutOfRange for an exit code or text that the decoder would refuse.
[[nodiscard]] std::vector<std::uint8_t> EncodeCommandReply(const TCommandReply& reply);
[[nodiscard]] std::optional<TCommandReply> DecodeCommandReply(std::span<const std::uint8_t> data);

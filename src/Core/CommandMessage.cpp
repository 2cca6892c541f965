#include "CommandMessage.h"

#include "ActionCodes.h"
#include "CommandValues.h"
#include "ProgramLine.h"

#include <algorithm>

// Command: mark u32, version u16, verb u8, action u8, when u8, flags u8, minutes u32, wait u32,
// threshold u32, process id u32, year u16, month u8, day u8, hour u8, minute u8, then the
// program and the command line run first, each as a u16 count of UTF-16 units and the units. Reply:
// mark u32, version u16, exit code u8, then the text as the program is. Every field is there for
// every command, zero where unused, so a decoder has no choice of layouts to get wrong.
namespace {

constexpr std::uint8_t GracefulFlag = 0x01;

class Writer {
public:
    void U8(std::uint32_t v) { out_.push_back(static_cast<std::uint8_t>(v)); }
    void U16(std::uint32_t v) {
        U8(v & 0xFF);
        U8(v >> 8 & 0xFF);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Text(const std::wstring& text) {
        U16(static_cast<std::uint32_t>(text.size()));
        for (const wchar_t c : text)
            U16(static_cast<std::uint32_t>(c) & 0xFFFF);
    }
    std::vector<std::uint8_t> Take() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
};

// Reads fields in order; any read past the end fails the whole message.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

    [[nodiscard]] bool Ok() const { return ok_; }
    [[nodiscard]] bool AtEnd() const { return ok_ && at_ == data_.size(); }

    std::uint32_t U8() {
        if (at_ >= data_.size()) {
            ok_ = false;
            return 0;
        }
        return data_[at_++];
    }
    std::uint32_t U16() {
        const std::uint32_t low = U8();
        return low | U8() << 8;
    }
    std::uint32_t U32() {
        const std::uint32_t low = U16();
        return low | U16() << 16;
    }
    // A length, then that many UTF-16 units; refused above `limit` or with a unit `allowed`
    // refuses.
    std::wstring Text(std::size_t limit, bool (*allowed)(wchar_t)) {
        const std::size_t length = U16();
        if (!ok_ || length > limit || data_.size() - at_ < length * 2) {
            ok_ = false;
            return {};
        }
        std::wstring text;
        text.reserve(length);
        for (std::size_t i = 0; i < length; ++i) {
            const auto c = static_cast<wchar_t>(U16());
            if (!allowed(c))
                ok_ = false;
            text += c;
        }
        return text;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

bool AnyUnit(wchar_t) {
    return true;
}

// Where wchar_t is wider than UTF-16 (the native tests), a unit above 0xFFFF cannot travel.
bool FitsUnits(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(),
                       [](wchar_t c) { return (static_cast<std::uint32_t>(c) >> 16) == 0; });
}

bool ReplyUnit(wchar_t c) {
    return c >= L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

bool IsMinutes(std::int64_t m) {
    return m >= 1 && m <= MaxCommandMinutes;
}

bool IsActionCode(std::uint8_t code) {
    return code == ActionTurnOff || code == ActionRestart || code == ActionStandby ||
           code == ActionHibernate || code == ActionLogOff || code == ActionLock ||
           code == ActionDisplayOff;
}

// The command with only the fields its verb and "when" use, each checked by the parser's rules;
// empty when a used field is out of its range. A message whose command differs from this one
// carries data no command has.
std::optional<TScriptCommand> UsedFields(const TScriptCommand& c) {
    TScriptCommand k;
    k.Verb = c.Verb;
    switch (c.Verb) {
    case CommandVerb::Cancel:
    case CommandVerb::Status:
        return k;
    case CommandVerb::Postpone:
        k.Minutes = c.Minutes;
        return IsMinutes(k.Minutes) ? std::optional(k) : std::nullopt;
    case CommandVerb::Act:
        break;
    default:
        return std::nullopt;
    }
    k.Action = c.Action;
    k.When = c.When;
    k.Graceful = c.Graceful;
    k.First = c.First;
    if (!k.First.empty() && ProgramLineRefusal(k.First))
        return std::nullopt;
    if (!IsActionCode(k.Action) || (k.Action == ActionLogOff && k.When != WhenKind::Now))
        return std::nullopt;
    // The parser refuses graceful where no program is closed.
    if (k.Graceful && (k.Action == ActionLock || k.Action == ActionDisplayOff))
        return std::nullopt;
    bool ok = true;
    switch (c.When) {
    case WhenKind::Now:
        break;
    case WhenKind::In:
    case WhenKind::Away:
        k.Minutes = c.Minutes;
        ok = IsMinutes(k.Minutes);
        break;
    case WhenKind::AtDate:
        k.Year = c.Year;
        k.Month = c.Month;
        k.Day = c.Day;
        ok = IsCalendarDate(k.Year, k.Month, k.Day);
        [[fallthrough]];
    case WhenKind::AtTime:
        k.Hour = c.Hour;
        k.Minute = c.Minute;
        ok = ok && k.Hour >= 0 && k.Hour <= 23 && k.Minute >= 0 && k.Minute <= 59;
        break;
    case WhenKind::Closed: {
        k.ProcessId = c.ProcessId;
        k.Program = c.Program;
        k.WaitMinutes = c.WaitMinutes;
        // A name or path must read back as itself, so an id never hides in the text.
        const auto program =
            c.ProcessId != 0 ? std::optional(ProgramRef{c.ProcessId, {}}) : ReadProgram(c.Program);
        ok = program && program->ProcessId == c.ProcessId && program->Program == c.Program &&
             (k.WaitMinutes == 0 || IsMinutes(k.WaitMinutes));
        break;
    }
    case WhenKind::CpuBelow:
    case WhenKind::NetBelow:
        k.Threshold = c.Threshold;
        k.Minutes = c.Minutes;
        ok = k.Threshold >= 1 &&
             k.Threshold <= (c.When == WhenKind::CpuBelow ? MaxCpuPercent : MaxNetKBps) &&
             IsMinutes(k.Minutes);
        break;
    default:
        ok = false;
    }
    return ok ? std::optional(k) : std::nullopt;
}

} // namespace

std::vector<std::uint8_t> EncodeCommandMessage(const TScriptCommand& c) {
    if (!TravelsToRunningCopy(c.Verb) || c.Program.size() > MaxProgramLength ||
        !FitsUnits(c.Program) || c.First.size() > MaxProgramLineLength || !FitsUnits(c.First))
        throw CommandOutOfRange();
    Writer w;
    w.U32(CommandMessageMark);
    w.U16(CommandMessageVersion);
    w.U8(static_cast<std::uint32_t>(c.Verb));
    w.U8(c.Action);
    w.U8(static_cast<std::uint32_t>(c.When));
    w.U8(c.Graceful ? GracefulFlag : 0);
    w.U32(static_cast<std::uint32_t>(c.Minutes));
    w.U32(static_cast<std::uint32_t>(c.WaitMinutes));
    w.U32(c.Threshold);
    w.U32(c.ProcessId);
    w.U16(static_cast<std::uint32_t>(c.Year));
    w.U8(static_cast<std::uint32_t>(c.Month));
    w.U8(static_cast<std::uint32_t>(c.Day));
    w.U8(static_cast<std::uint32_t>(c.Hour));
    w.U8(static_cast<std::uint32_t>(c.Minute));
    w.Text(c.Program);
    w.Text(c.First);
    return w.Take();
}

std::optional<TScriptCommand> DecodeCommandMessage(std::span<const std::uint8_t> data) {
    Reader r(data);
    if (r.U32() != CommandMessageMark || r.U16() != CommandMessageVersion)
        return std::nullopt;
    TScriptCommand c;
    c.Verb = static_cast<CommandVerb>(r.U8());
    c.Action = static_cast<std::uint8_t>(r.U8());
    c.When = static_cast<WhenKind>(r.U8());
    const std::uint32_t flags = r.U8();
    c.Graceful = (flags & GracefulFlag) != 0;
    c.Minutes = r.U32();
    c.WaitMinutes = r.U32();
    c.Threshold = r.U32();
    c.ProcessId = r.U32();
    c.Year = static_cast<int>(r.U16());
    c.Month = static_cast<int>(r.U8());
    c.Day = static_cast<int>(r.U8());
    c.Hour = static_cast<int>(r.U8());
    c.Minute = static_cast<int>(r.U8());
    c.Program = r.Text(MaxProgramLength, AnyUnit);
    c.First = r.Text(MaxProgramLineLength, AnyUnit);
    if (!r.AtEnd() || (flags & ~std::uint32_t{GracefulFlag}) != 0)
        return std::nullopt;
    const auto used = UsedFields(c);
    if (!used || *used != c)
        return std::nullopt;
    return c;
}

std::vector<std::uint8_t> EncodeCommandReply(const TCommandReply& reply) {
    if (reply.ExitCode < ceDone || reply.ExitCode > ceNotReached ||
        reply.Text.size() > MaxReplyText || !FitsUnits(reply.Text) ||
        !std::all_of(reply.Text.begin(), reply.Text.end(), ReplyUnit))
        throw CommandOutOfRange();
    Writer w;
    w.U32(CommandReplyMark);
    w.U16(CommandMessageVersion);
    w.U8(static_cast<std::uint32_t>(reply.ExitCode));
    w.Text(reply.Text);
    return w.Take();
}

std::optional<TCommandReply> DecodeCommandReply(std::span<const std::uint8_t> data) {
    Reader r(data);
    if (r.U32() != CommandReplyMark || r.U16() != CommandMessageVersion)
        return std::nullopt;
    TCommandReply reply;
    reply.ExitCode = static_cast<int>(r.U8());
    reply.Text = r.Text(MaxReplyText, ReplyUnit);
    if (!r.AtEnd() || reply.ExitCode > ceNotReached)
        return std::nullopt;
    return reply;
}

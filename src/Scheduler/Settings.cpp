#include "Settings.h"

#include "CommandValues.h"
#include "IsoText.h"
#include "SettingsValues.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace {

const std::wstring SectionUi = L"UI";
const std::wstring SectionSettings = L"SETTINGS";
const std::wstring SectionShortcuts = L"SHORTCUT KEYS";

// The keys of the shortcut values, in the order of the "Status" flags.
constexpr std::array<const wchar_t*, ShortcutCount> ShortcutKeys = {
    L"Shutdown", L"Restart", L"Standby", L"Hibernate", L"LogOff"};

// Each date and time is also kept in one fixed form under the key of its own with "ISO" added,
// read first, so a change of regional format never moves a schedule; files without it read the
// regional text.
std::wstring IsoKey(const wchar_t* key) {
    return std::wstring(key) + L"ISO";
}

TDateTime ReadStoredDate(const IniFile& ini, const wchar_t* key, TDateTime fallback) {
    if (const auto date = IsoTextToDate(ini.ReadString(SectionUi, IsoKey(key), L"")))
        return *date;
    return ini.ReadDate(SectionUi, key, fallback);
}

TDateTime ReadStoredTime(const IniFile& ini, const wchar_t* key, TDateTime fallback) {
    if (const auto time = IsoTextToTime(ini.ReadString(SectionUi, IsoKey(key), L"")))
        return *time;
    return ini.ReadTime(SectionUi, key, fallback);
}

// A number outside its range reads as its default.
int ReadThresholdKey(const IniFile& ini, const wchar_t* key, int fallback, std::uint32_t high) {
    const std::int32_t value = ini.ReadInteger(SectionUi, key, fallback);
    return value >= 1 && static_cast<std::uint32_t>(value) <= high ? value : fallback;
}

// "Action" is the place in the list of the power actions this computer offers, as it always
// was. Lock and display off have no place there: they are "Action=-1" (which reads as the
// first action without the name) with their name beside it, so no value changes its meaning.
constexpr std::int32_t NamedActionPlace = -1;
const std::wstring ActionNameKey = L"ActionName";
constexpr std::array<std::pair<std::uint8_t, const wchar_t*>, 2> NamedActions = {
    {{ActionLock, L"Lock"}, {ActionDisplayOff, L"DisplayOff"}}};

OfferedActions PowerActions(const OfferedActions& offered) {
    OfferedActions power;
    for (const std::uint8_t code : offered) {
        if (std::ranges::none_of(NamedActions, [code](const auto& n) { return n.first == code; }))
            power.push_back(code);
    }
    return power;
}

std::uint8_t ReadAction(const IniFile& ini, const OfferedActions& offered) {
    const std::int32_t place = ini.ReadInteger(SectionUi, L"Action", 0);
    if (place == NamedActionPlace) {
        const std::wstring name = ini.ReadString(SectionUi, ActionNameKey, L"");
        for (const auto& [code, stored] : NamedActions) {
            if (CompareStringOrdinal(name.c_str(), -1, stored, -1, TRUE) == CSTR_EQUAL &&
                std::ranges::find(offered, code) != offered.end())
                return code;
        }
    }
    // A place outside the list would leave no action chosen; it reads as the first one.
    const OfferedActions power = PowerActions(offered);
    if (power.empty())
        return offered.empty() ? ActionTurnOff : offered.front();
    return power[place >= 0 && static_cast<std::size_t>(place) < power.size()
                     ? static_cast<std::size_t>(place)
                     : 0];
}

void WriteAction(IniFile& ini, std::uint8_t action, const OfferedActions& offered) {
    for (const auto& [code, stored] : NamedActions) {
        if (code == action) {
            ini.WriteInteger(SectionUi, L"Action", NamedActionPlace);
            ini.WriteString(SectionUi, ActionNameKey, stored);
            return;
        }
    }
    const OfferedActions power = PowerActions(offered);
    const auto place = std::ranges::find(power, action);
    ini.WriteInteger(SectionUi, L"Action",
                     place == power.end() ? 0 : std::distance(power.begin(), place));
    ini.DeleteKey(SectionUi, ActionNameKey);
}

// The profile service takes one pair of quotes off a value wholly within them: a command line
// such as "C:\Tools\backup.exe" gets a pair of its own to lose.
std::wstring ProfileText(const std::wstring& text) {
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"')
        return L'"' + text + L'"';
    return text;
}

} // namespace

TSettings DefaultSettings(TDateTime now) {
    TSettings s;
    s.Schedule.RelativeTime = L"10";
    s.Schedule.WeekTime = now;
    s.Schedule.SpecificDate = DateOf(now);
    s.Schedule.SpecificTime = now;
    return s;
}

TSettings ReadSettings(const IniFile& ini, const OfferedActions& offered, TDateTime now) {
    TSettings s = DefaultSettings(now);
    s.Action = ReadAction(ini, offered);

    TScheduleInput& in = s.Schedule;
    const std::int32_t kind = ini.ReadInteger(SectionUi, L"ScheduleType", 0);
    // A kind the file does not know is kept as it stands: the window checks no button for it,
    // and the schedule reads it as a date.
    in.ScheduleType = kind;
    in.RelativeTime = ini.ReadString(SectionUi, L"RelativeTime", L"10");
    const std::int32_t start = ini.ReadInteger(SectionUi, L"RelativeAction", 0);
    in.RelativeAction = start >= rsNow && start <= rsUserAway ? start : -1;
    in.CpuPercentBelow =
        ReadThresholdKey(ini, L"CpuPercentBelow", DefaultCpuPercentBelow, MaxCpuPercent);
    in.NetKBpsBelow = ReadThresholdKey(ini, L"NetKBpsBelow", DefaultNetKBpsBelow, MaxNetKBps);
    in.ProgramPath = ini.ReadString(SectionUi, L"ProgramPath", L"");
    in.WeekTime = ReadStoredTime(ini, L"WeekTime", now);
    const std::wstring days = ini.ReadString(SectionUi, L"WeekDays", L"0000000");
    for (std::size_t i = 0; i < in.WeekDays.size(); ++i)
        in.WeekDays[i] = FlagAt(days, i);
    in.SpecificDate = ReadStoredDate(ini, L"SpecificDate", DateOf(now));
    in.SpecificTime = ReadStoredTime(ini, L"SpecificTime", now);
    s.Graceful = ini.ReadBool(SectionUi, L"Graceful", false);
    s.RunFirst = ini.ReadString(SectionUi, L"RunFirst", L"");
    s.RunFirstMinutes =
        ReadThresholdKey(ini, L"RunFirstMinutes", DefaultRunFirstMinutes, MaxRunFirstMinutes);
    s.RunFirstMustSucceed = ini.ReadBool(SectionUi, L"RunFirstMustSucceed", false);
    s.RestartPending = ini.ReadBool(SectionSettings, L"Restart", false);

    const std::wstring status = ini.ReadString(SectionShortcuts, L"Status", L"00000");
    for (std::size_t i = 0; i < ShortcutCount; ++i) {
        s.ShortcutOn[i] = FlagAt(status, i);
        s.ShortcutKey[i] =
            static_cast<std::uint16_t>(ini.ReadInteger(SectionShortcuts, ShortcutKeys[i], 0));
    }
    return s;
}

void WriteSettings(IniFile& ini, const TSettings& s, const OfferedActions& offered) {
    WriteAction(ini, s.Action, offered);
    const TScheduleInput& in = s.Schedule;
    ini.WriteInteger(SectionUi, L"ScheduleType", in.ScheduleType);
    ini.WriteString(SectionUi, L"RelativeTime", in.RelativeTime);
    ini.WriteInteger(SectionUi, L"RelativeAction", in.RelativeAction);
    ini.WriteTime(SectionUi, L"WeekTime", in.WeekTime);
    ini.WriteString(SectionUi, L"WeekDays",
                    BuildFlags(std::vector<bool>(in.WeekDays.begin(), in.WeekDays.end())));
    ini.WriteDate(SectionUi, L"SpecificDate", in.SpecificDate);
    ini.WriteTime(SectionUi, L"SpecificTime", in.SpecificTime);
    ini.WriteString(SectionUi, IsoKey(L"WeekTime"), IsoTimeText(in.WeekTime));
    ini.WriteString(SectionUi, IsoKey(L"SpecificDate"), IsoDateText(in.SpecificDate));
    ini.WriteString(SectionUi, IsoKey(L"SpecificTime"), IsoTimeText(in.SpecificTime));
    ini.WriteInteger(SectionUi, L"CpuPercentBelow", in.CpuPercentBelow);
    ini.WriteInteger(SectionUi, L"NetKBpsBelow", in.NetKBpsBelow);
    ini.WriteString(SectionUi, L"ProgramPath", in.ProgramPath);
    ini.WriteBool(SectionUi, L"Graceful", s.Graceful);
    ini.WriteString(SectionUi, L"RunFirst", ProfileText(s.RunFirst));
    ini.WriteInteger(SectionUi, L"RunFirstMinutes", s.RunFirstMinutes);
    ini.WriteBool(SectionUi, L"RunFirstMustSucceed", s.RunFirstMustSucceed);
    ini.WriteBool(SectionSettings, L"Restart", s.RestartPending);

    ini.WriteString(SectionShortcuts, L"Status",
                    BuildFlags(std::vector<bool>(s.ShortcutOn.begin(), s.ShortcutOn.end())));
    for (std::size_t i = 0; i < ShortcutCount; ++i)
        ini.WriteInteger(SectionShortcuts, ShortcutKeys[i], s.ShortcutKey[i]);
}

#include "Settings.h"

#include "CommandValues.h"
#include "IsoText.h"
#include "SettingsValues.h"

#include <algorithm>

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

// A threshold outside its range reads as its default.
int ReadThresholdKey(const IniFile& ini, const wchar_t* key, int fallback, std::uint32_t high) {
    const std::int32_t value = ini.ReadInteger(SectionUi, key, fallback);
    return value >= 1 && static_cast<std::uint32_t>(value) <= high ? value : fallback;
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
    // A place outside the list would leave no action chosen; it reads as the first one.
    const std::int32_t place = ini.ReadInteger(SectionUi, L"Action", 0);
    if (!offered.empty())
        s.Action = offered[place >= 0 && static_cast<std::size_t>(place) < offered.size()
                               ? static_cast<std::size_t>(place)
                               : 0];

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
    const auto place = std::ranges::find(offered, s.Action);
    ini.WriteInteger(SectionUi, L"Action",
                     place == offered.end() ? 0 : std::distance(offered.begin(), place));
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
    ini.WriteBool(SectionSettings, L"Restart", s.RestartPending);

    ini.WriteString(SectionShortcuts, L"Status",
                    BuildFlags(std::vector<bool>(s.ShortcutOn.begin(), s.ShortcutOn.end())));
    for (std::size_t i = 0; i < ShortcutCount; ++i)
        ini.WriteInteger(SectionShortcuts, ShortcutKeys[i], s.ShortcutKey[i]);
}

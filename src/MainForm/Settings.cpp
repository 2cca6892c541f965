// The settings file: its place, and loading the options window from it and saving it back.
#include "MainForm.h"

#include "CommandValues.h"
#include "IniFile.h"
#include "IsoText.h"
#include "SettingsValues.h"
#include "TextTrim.h"
#include "UserError.h"

#include <shlobj.h>

#include <array>

namespace {

const std::wstring SectionUi = L"UI";
const std::wstring SectionSettings = L"SETTINGS";
const std::wstring SectionShortcuts = L"SHORTCUT KEYS";

// The keys of the shortcut fields, in the order of the "Status" flags.
constexpr std::array<const wchar_t*, 5> ShortcutKeys = {L"Shutdown", L"Restart", L"Standby",
                                                        L"Hibernate", L"LogOff"};

std::wstring WithBackslash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return folder;
}

// The user's own temporary folder: per user and writable when the local application-data
// folder cannot be found. A bare file name would land in the Windows folder instead.
std::wstring FallbackFolder() {
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(static_cast<DWORD>(std::size(path)), path);
    if (length == 0 || length >= std::size(path))
        return {};
    return TrimBlanksAndControls(std::wstring(path, length));
}

void CreateFolderWithParents(const std::wstring& folder) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    std::wstring path = folder;
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    // A failure shows at the first write into the folder.
    SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
}

// Made only when the file is written: loading reads a missing folder as a missing file.
void CreateFolderOf(const std::wstring& fileName) {
    const auto end = fileName.find_last_of(L"\\/");
    if (end != std::wstring::npos)
        CreateFolderWithParents(fileName.substr(0, end + 1));
}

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

int CurrentYear(const IClock& clock) {
    return DecodeDate(clock.Now()).Year;
}

} // namespace

std::wstring TformOption::GetConfigFileName() {
    if (!FConfigFileName.empty())
        return FConfigFileName;
    std::optional<std::wstring> folder;
    if (services_.LocalAppDataFolder)
        folder = services_.LocalAppDataFolder();
    std::wstring base = folder ? TrimBlanksAndControls(*folder) : std::wstring();
    if (base.empty())
        base = FallbackFolder();
    if (!base.empty())
        FConfigFileName = WithBackslash(base) + L"Zelvora\\";
    FConfigFileName += L"Configuration.ini";
    return FConfigFileName;
}

void TformOption::LoadSettings() {
    try {
        const IClock& clock = *services_.Clock;
        IniFile ini(GetConfigFileName(), services_.Regional, CurrentYear(clock), services_.Sleep);
        // A file held by another program would read as every default, which the next Apply
        // would store over the user's settings.
        ini.HoldForReading();

        // An index outside the list would leave no action chosen; it reads as the first one.
        const std::int32_t action = ini.ReadInteger(SectionUi, L"Action", 0);
        cboJob.SetItemIndex(action >= 0 && action < cboJob.Count() ? action : 0);
        FAction = static_cast<std::uint8_t>(cboJob.ItemIndex());

        // Checking a button runs its click handler, which enables the matching controls.
        const std::int32_t kind = ini.ReadInteger(SectionUi, L"ScheduleType", 0);
        rbRelative.SetChecked(kind == 0);
        rbWeek.SetChecked(kind == 1);
        rbDate.SetChecked(kind == 2);

        cboMinute.SetText(ini.ReadString(SectionUi, L"RelativeTime", L"10"));
        cboFrom.SetItemIndex(ini.ReadInteger(SectionUi, L"RelativeAction", 0));
        edtCpuBelow.SetText(std::to_wstring(
            ReadThresholdKey(ini, L"CpuPercentBelow", DefaultCpuPercentBelow, MaxCpuPercent)));
        edtNetBelow.SetText(std::to_wstring(
            ReadThresholdKey(ini, L"NetKBpsBelow", DefaultNetKBpsBelow, MaxNetKBps)));
        ChooseProgram(ini.ReadString(SectionUi, L"ProgramPath", L""));
        // Choosing from code runs no change handler.
        UpdateConditionRow();
        dtWeekTime.SetTime(ReadStoredTime(ini, L"WeekTime", clock.Now()));

        const std::wstring days = ini.ReadString(SectionUi, L"WeekDays", L"0000000");
        for (int i = 0; i < lbWeekDays.Count(); ++i)
            lbWeekDays.SetChecked(i, FlagAt(days, static_cast<std::size_t>(i)));
        lbWeekDaysysExit();

        cboDate.SetDate(ReadStoredDate(ini, L"SpecificDate", clock.Today()));
        dtDateTime.SetTime(ReadStoredTime(ini, L"SpecificTime", clock.Now()));

        FRestartPending = ini.ReadBool(SectionSettings, L"Restart", false);
    } catch (...) {
        throw UserError(L"There is a problem in loading user interface data");
    }
}

void TformOption::SaveSettings() {
    try {
        CreateFolderOf(GetConfigFileName());
        IniFile ini(GetConfigFileName(), services_.Regional, CurrentYear(*services_.Clock),
                    services_.Sleep);
        ini.WriteInteger(SectionUi, L"Action", cboJob.ItemIndex());
        ini.WriteInteger(SectionUi, L"ScheduleType",
                         rbRelative.Checked() ? 0
                         : rbWeek.Checked()   ? 1
                                              : 2);
        ini.WriteString(SectionUi, L"RelativeTime", cboMinute.Text());
        ini.WriteInteger(SectionUi, L"RelativeAction", cboFrom.ItemIndex());
        ini.WriteTime(SectionUi, L"WeekTime", dtWeekTime.Value());

        std::vector<bool> days(7, false);
        for (int i = 0; i < lbWeekDays.Count() && i < 7; ++i)
            days[static_cast<std::size_t>(i)] = lbWeekDays.Checked(i);
        ini.WriteString(SectionUi, L"WeekDays", BuildFlags(days));

        ini.WriteDate(SectionUi, L"SpecificDate", cboDate.Value());
        ini.WriteTime(SectionUi, L"SpecificTime", dtDateTime.Value());
        ini.WriteString(SectionUi, IsoKey(L"WeekTime"), IsoTimeText(dtWeekTime.Value()));
        ini.WriteString(SectionUi, IsoKey(L"SpecificDate"), IsoDateText(cboDate.Value()));
        ini.WriteString(SectionUi, IsoKey(L"SpecificTime"), IsoTimeText(dtDateTime.Value()));
        const TScheduleInput conditions = ReadScheduleInput();
        ini.WriteInteger(SectionUi, L"CpuPercentBelow", conditions.CpuPercentBelow);
        ini.WriteInteger(SectionUi, L"NetKBpsBelow", conditions.NetKBpsBelow);
        ini.WriteString(SectionUi, L"ProgramPath", conditions.ProgramPath);
        ini.WriteBool(SectionSettings, L"Restart", FRestartPending);
        ini.Commit();
    } catch (...) {
        throw UserError(L"There is a problem in saving user interface");
    }
}

void TformOption::LoadShortcuts() {
    try {
        IniFile ini(GetConfigFileName(), services_.Regional, CurrentYear(*services_.Clock),
                    services_.Sleep);
        ini.HoldForReading();
        // Each box that changes runs its click handler, which enables its field; what the file
        // gives is no change by the user.
        const std::wstring status = ini.ReadString(SectionShortcuts, L"Status", L"00000");
        const std::array<CheckBox*, 5> boxes = {&cbShutdown, &cbRestart, &cbStandby, &cbHibernate,
                                                &cbLogoff};
        const bool changed = FShortcutsChanged;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            boxes[i]->SetChecked(FlagAt(status, i));
        FShortcutsChanged = changed;

        // Set from code, so no field reports an edit.
        const auto fields = ShortcutFields();
        for (std::size_t i = 0; i < fields.size(); ++i)
            fields[i]->SetValue(
                static_cast<std::uint16_t>(ini.ReadInteger(SectionShortcuts, ShortcutKeys[i], 0)));
    } catch (...) {
        throw UserError(L"There is a problem in loading shortcut settings");
    }
}

void TformOption::SaveShortcuts() {
    try {
        CreateFolderOf(GetConfigFileName());
        IniFile ini(GetConfigFileName(), services_.Regional, CurrentYear(*services_.Clock),
                    services_.Sleep);
        ini.WriteString(SectionShortcuts, L"Status",
                        BuildFlags({cbShutdown.Checked(), cbRestart.Checked(), cbStandby.Checked(),
                                    cbHibernate.Checked(), cbLogoff.Checked()}));
        const auto fields = ShortcutFields();
        for (std::size_t i = 0; i < fields.size(); ++i)
            ini.WriteInteger(SectionShortcuts, ShortcutKeys[i], fields[i]->Value());
        ini.Commit();
    } catch (...) {
        throw UserError(L"There is a problem in saving shortcut settings");
    }
}

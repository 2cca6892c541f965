// The condition row of the starts that wait for work to end: which of its controls show, the
// live reading, and the list of running programs to wait for.
#include "MainForm.h"

#include "Dpi.h"

#include <algorithm>

namespace {

constexpr int ProgramIconSize = 16;

std::wstring FileName(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The programs of a list shown before, as they are listed again.
std::vector<RunningProgram> AsPrograms(const std::vector<std::wstring>& paths) {
    std::vector<RunningProgram> programs;
    programs.reserve(paths.size());
    for (const std::wstring& path : paths)
        programs.push_back({path, FileName(path), false});
    return programs;
}

} // namespace

void TformOption::cboFromChange() {
    // A reading of the start left behind would mislead.
    SetConditionReading(L"");
    UpdateConditionRow();
}

void TformOption::UpdateConditionRow() {
    const int start = cboFrom.ItemIndex();
    const bool cpu = start == rsProcessorIdle;
    const bool net = start == rsDownloadsFinish;
    const bool program = start == rsProgramCloses;
    // "10 minutes of quiet network", "0 minutes past program exit": no wider than the
    // words of the other starts, so it keeps clear of the list at every DPI.
    const std::wstring minutes = program              ? L"minutes past"
                                 : IsWaitStart(start) ? L"minutes of"
                                                      : L"minutes from";
    if (lblMinutes.Text() != minutes) {
        lblMinutes.SetText(minutes);
        lblMinutes.Place(pageOrigin_, dpi_);
    }
    lblBelow.SetVisible(cpu || net);
    edtCpuBelow.SetVisible(cpu);
    lblPercent.SetVisible(cpu);
    edtNetBelow.SetVisible(net);
    lblKBps.SetVisible(net);
    lblProgram.SetVisible(program);
    cboProgram.SetVisible(program);
    lblReading.SetVisible(cpu || net || start == rsUserAway);
    // Listed when first needed: the list costs a look at every process and its icon.
    if (program && programPaths_.size() <= 1)
        FillPrograms();
}

void TformOption::SetConditionReading(const std::wstring& Reading) {
    if (lblReading.Text() != Reading)
        lblReading.SetText(Reading);
}

std::wstring TformOption::ChosenProgramPath() const {
    const int index = cboProgram.ItemIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= programPaths_.size())
        return {};
    return programPaths_[static_cast<std::size_t>(index)];
}

void TformOption::ChooseProgram(const std::wstring& Path) {
    if (Path.empty()) {
        cboProgram.SetItemIndex(-1);
        return;
    }
    for (std::size_t i = 0; i < programPaths_.size(); ++i) {
        if (SamePath(programPaths_[i], Path)) {
            cboProgram.SetItemIndex(static_cast<int>(i));
            return;
        }
    }
    std::vector<RunningProgram> programs = AsPrograms(programPaths_);
    programs.insert(programs.begin(), RunningProgram{Path, FileName(Path), false});
    ShowPrograms(std::move(programs), Path);
}

void TformOption::ScalePrograms() {
    // The same list, with icons drawn for the new DPI.
    if (!programPaths_.empty())
        ShowPrograms(AsPrograms(programPaths_), ChosenProgramPath());
}

void TformOption::FillPrograms() {
    const std::wstring chosen = ChosenProgramPath();
    std::vector<RunningProgram> programs = ListRunningPrograms();
    // The chosen program stays listed, also when it is not running (Apply says so).
    if (!chosen.empty() &&
        std::none_of(programs.begin(), programs.end(),
                     [&](const RunningProgram& p) { return SamePath(p.Path, chosen); }))
        programs.insert(programs.begin(), RunningProgram{chosen, FileName(chosen), false});
    ShowPrograms(std::move(programs), chosen);
}

void TformOption::ShowPrograms(std::vector<RunningProgram> programs, const std::wstring& chosen) {
    const int size = Scale(ProgramIconSize, dpi_);
    UniqueImageList icons(
        ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, static_cast<int>(programs.size()), 8));
    cboProgram.Clear();
    programPaths_.clear();
    int select = -1;
    for (const RunningProgram& program : programs) {
        const UniqueIcon icon = ProgramIcon(program.Path, size);
        const int image = icon ? ImageList_AddIcon(icons.get(), icon.get()) : -1;
        // Two programs of one name tell themselves apart by their folders.
        const auto same =
            std::count_if(programs.begin(), programs.end(),
                          [&](const RunningProgram& p) { return SamePath(p.Name, program.Name); });
        cboProgram.AddItem(same > 1 ? program.Name + L" (" + program.Path + L")" : program.Name,
                           image);
        if (select < 0 && SamePath(program.Path, chosen))
            select = static_cast<int>(programPaths_.size());
        programPaths_.push_back(program.Path);
    }
    cboProgram.SetImages(icons.get());
    ilPrograms = std::move(icons);
    cboProgram.SetItemIndex(select);
}

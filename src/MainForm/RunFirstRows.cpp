// The program run before the action: Browse puts the chosen file in the line.
#include "MainForm.h"

#include "ProgramLine.h"

void TformOption::btnRunFirstClick() {
    if (!services_.ChooseProgramFile)
        return;
    const std::optional<std::wstring> file = services_.ChooseProgramFile(Handle());
    if (!file || file->empty())
        return;
    const std::optional<ProgramLine> line = ReadProgramLine(edtRunFirst.Text());
    edtRunFirst.SetText(ProgramLineText(*file, line ? line->Arguments : std::wstring()));
    SetFocus(edtRunFirst.Handle());
}

#pragma once
// Starts programs for real, with CreateProcessW.
#include "ProgramStarter.h"

class WinProgramStarter final : public IProgramStarter {
public:
    ProgramStart Start(const ProgramLine& program, const std::wstring& commandLine) override;
};

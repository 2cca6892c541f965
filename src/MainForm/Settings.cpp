// The settings file as the window shows it: the schedule reads it, the controls follow.
#include "MainForm.h"

void TformOption::LoadSettings() {
    model_.LoadSettings();
    ShowSettings(model_.Settings());
}

void TformOption::SaveSettings() {
    model_.SaveSettings(ReadSettings());
}

/*
 * Answers whether high contrast is on from source_ once one is set, otherwise from the system
 * setting, which counts as off when the query fails.
 */
#include "HighContrast.h"

#include <windows.h>

namespace {

bool SystemHighContrast() {
    HIGHCONTRASTW settings{};
    settings.cbSize = sizeof(settings);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(settings), &settings, 0) &&
           (settings.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

HighContrastSource source_ = nullptr;

} // namespace

bool HighContrastOn() {
    return source_ ? source_() : SystemHighContrast();
}

void SetHighContrastSource(HighContrastSource source) {
    source_ = source;
}

#pragma once
// The user's regional date and time settings, as Windows reports them.
#include "RegionalSettings.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

// One locale entry (LOCALE_SSHORTDATE, ...) by its type; empty when it cannot be read.
using LocaleInfoLookup = std::function<std::optional<std::wstring>(LCTYPE)>;

// Builds the settings from the entries of a locale. The separators, the clock style, the hour's
// leading zero and the place of the designator come from the date and time pictures, so that
// written values always read back; the separate entries for them, which may disagree with a
// picture the user edited, serve only where a picture does not tell. Entries that cannot be
// read keep the built-in values.
RegionalSettings RegionalSettingsFrom(const LocaleInfoLookup& lookup);

// The settings of a locale by its name (LOCALE_NAME_USER_DEFAULT: the user's own), read now.
RegionalSettings ReadRegionalSettings(const wchar_t* localeName);

// The settings of the current user (LOCALE_NAME_USER_DEFAULT), read now.
RegionalSettings ReadUserRegionalSettings();

// Every locale the system knows: dates and times written to the settings file under its
// formats read back as the same day and second under them.
#include "IniFile.h"
#include "RegionalSettingsReader.h"
#include "RegionalText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Printable(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
            out += escaped;
        }
    }
    return out;
}

// The callback receives the vector through the LPARAM and appends each name; returning TRUE keeps
// the enumeration going. One name may be empty, which the report below labels "(invariant)".
std::vector<std::wstring> SystemLocales() {
    std::vector<std::wstring> names;
    EnumSystemLocalesEx(
        [](LPWSTR name, DWORD, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<std::wstring>*>(list)->push_back(name);
            return TRUE;
        },
        LOCALE_ALL, reinterpret_cast<LPARAM>(&names), nullptr);
    return names;
}

std::optional<std::wstring> LocaleText(const std::wstring& name, LCTYPE type) {
    wchar_t text[128] = {};
    // GetLocaleInfoEx returns 0 when it fails, and then no text is returned. Text longer than 127
    // characters also fails here rather than being cut short.
    if (GetLocaleInfoEx(name.c_str(), type, text, static_cast<int>(std::size(text))) <= 0)
        return std::nullopt;
    return text;
}

// The system's own text of the date under the picture, where the picture is all numbers and
// the locale counts in the Gregorian calendar.
std::optional<std::wstring> SystemDateText(const std::wstring& name, const std::wstring& picture,
                                           TDateTime date) {
    // This skips pictures with an era ('g'), month names (MMM, which also catches MMMM) or day
    // names (ddd, which also catches dddd), and any locale whose calendar type is not "1". A
    // missing calendar type compares unequal to "1", so it is skipped as well.
    if (picture.find_first_of(L"g") != std::wstring::npos ||
        picture.find(L"MMM") != std::wstring::npos || picture.find(L"ddd") != std::wstring::npos ||
        LocaleText(name, LOCALE_ICALENDARTYPE) != L"1")
        return std::nullopt;
    // Only the year, month and day are set; the picture formats a date alone, so the time fields
    // stay zero.
    const DateParts parts = DecodeDate(date);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(parts.Year);
    st.wMonth = static_cast<WORD>(parts.Month);
    st.wDay = static_cast<WORD>(parts.Day);
    wchar_t text[128] = {};
    if (GetDateFormatEx(name.c_str(), 0, &st, picture.c_str(), text,
                        static_cast<int>(std::size(text)), nullptr) <= 0)
        return std::nullopt;
    return text;
}

// Numbers that run together, no year, no day, a two-digit year, names and literal text.
constexpr const wchar_t* CustomPictures[] = {L"dMyyyy",      L"dd/MM",   L"MM/yy",
                                             L"yyyyMd",      L"d/M/yy",  L"dddd, MMMM d",
                                             L"'Day' d MMM", L"yyyyMMdd"};

TDateTime At(int year, int month, int day, int hour, int minute, int second) {
    // Both results are dereferenced without a check, so At must be given a valid date and time.
    return *TryEncodeDate(year, month, day) + *TryEncodeTime(hour, minute, second, 0);
}

} // namespace

TEST(EveryLocale, DatesAndTimesInTheSettingsFileReadBackAsTheSameDayAndSecond) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // The same current year goes to the writer, the reader and TextToDate, so every side of a
    // round trip works from the same year.
    const int currentYear = now.wYear;
    // Morning, afternoon, the hours either side of noon and midnight, both ends of the year,
    // a leap day, one- and two-digit days and months.
    const TDateTime values[] = {
        At(2024, 3, 14, 22, 30, 41),  At(2026, 12, 31, 0, 0, 0), At(2000, 1, 1, 12, 0, 0),
        At(2024, 2, 29, 12, 59, 59),  At(2030, 7, 4, 0, 30, 5),  At(1999, 10, 9, 9, 5, 0),
        At(2025, 11, 23, 23, 59, 59), At(2027, 5, 6, 11, 7, 8),
    };
    // A folder named with the process id keeps two runs at the same time from sharing one file.
    const fs::path folder =
        fs::temp_directory_path() / (L"zelvora-locales-" + std::to_wstring(GetCurrentProcessId()));
    fs::create_directories(folder);
    const std::wstring file = (folder / L"Configuration.ini").wstring();

    const std::vector<std::wstring> locales = SystemLocales();
    std::vector<std::string> failures;
    for (const std::wstring& name : locales) {
        const RegionalSettings regional = ReadRegionalSettings(name.c_str());
        // The file is deleted before each locale, so no key written under an earlier locale can be
        // read back under this one.
        fs::remove(file);
        {
            // The writer lives in its own scope, so it has committed and is gone before the reader
            // opens the same file.
            IniFile ini(file, regional, currentYear);
            for (std::size_t i = 0; i < std::size(values); ++i) {
                ini.WriteDate(L"UI", L"Date" + std::to_wstring(i), values[i]);
                ini.WriteTime(L"UI", L"Time" + std::to_wstring(i), values[i]);
            }
            ini.Commit();
        }
        const IniFile ini(file, regional, currentYear);
        std::string problems;
        for (std::size_t i = 0; i < std::size(values); ++i) {
            const std::wstring dateKey = L"Date" + std::to_wstring(i);
            const std::wstring timeKey = L"Time" + std::to_wstring(i);
            const std::wstring dateText = ini.ReadString(L"UI", dateKey, L"");
            const std::wstring timeText = ini.ReadString(L"UI", timeKey, L"");
            // A default of -1 can never equal a real day, so a date that fails to read is counted
            // as a problem. DateOf drops the time from the expected value.
            if (ini.ReadDate(L"UI", dateKey, -1) != DateOf(values[i]))
                problems += " date '" + Printable(dateText) + "'";
            const TDateTime time = ini.ReadTime(L"UI", timeKey, -1);
            // A negative result is the -1 default, meaning the time did not read. The comparison
            // is at whole-second precision.
            if (time < 0 || WholeSecond(time) != WholeSecond(TimeOf(values[i])))
                problems += " time '" + Printable(timeText) + "'";
            // The text is compared with the system's own only where SystemDateText could produce
            // that text; otherwise only the round trip is checked.
            const auto system = SystemDateText(name, regional.ShortDateFormat, values[i]);
            if (system && *system != dateText)
                problems += " date '" + Printable(dateText) + "' where the system writes '" +
                            Printable(*system) + "'";
        }
        // Short dates a user may choose: those that would not read back are written as the
        // numbers alone.
        for (const wchar_t* picture : CustomPictures) {
            // Only the short date picture is replaced; the locale's other settings stay, so each
            // custom picture is tried against that locale's separators and names.
            RegionalSettings custom = regional;
            custom.ShortDateFormat = picture;
            for (const TDateTime value : values) {
                const std::wstring text = DateToText(value, custom);
                // These pictures are round-tripped through text alone, without the file.
                if (TextToDate(text, custom, currentYear) != DateOf(value))
                    problems += " date '" + Printable(text) + "' of the picture '" +
                                Printable(picture) + "'";
            }
        }
        // Each failing locale becomes one report line that carries its short date and long time
        // pictures.
        if (!problems.empty())
            failures.push_back((name.empty() ? std::string("(invariant)") : Printable(name)) +
                               " [" + Printable(regional.ShortDateFormat) + " | " +
                               Printable(regional.LongTimeFormat) + "]:" + problems);
    }
    std::error_code ignored;
    // The error_code overload keeps a failed clean-up from throwing after the checks have run.
    fs::remove_all(folder, ignored);

    std::cout << "locales covered: " << locales.size() << "\n";
    // Requiring more than 100 locales shows that the enumeration actually delivered the system's
    // list.
    EXPECT_GT(locales.size(), 100u);
    std::string report;
    for (const std::string& failure : failures)
        report += failure + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << locales.size()
                                  << " locales fail:\n"
                                  << report;
}

// Measures programs side by side inside Wine: start to visible window and second-start hand-over
// (medians, the programs taking turns run by run), peak working set and private bytes, CPU time
// while idle with the window hidden, and the size of each program. The last program is the one
// under test: it is also measured armed, waiting for work to end on each condition, and compared
// with each of the others.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
    std::wstring Name, Exe, Class, Title;
    // Time the program waits during its start by design; subtracted from its start.
    double PauseSeconds = 0;
};

struct Figures {
    std::vector<double> Starts, HandOvers;
    double PeakWorkingSet = 0;
    double PeakPrivate = 0;
    double IdleCpu = 0;
    double ArmedCpu = -1;
    double SizeKiB = 0;
};

struct Running {
    PROCESS_INFORMATION Process{};
    HWND Window = nullptr;
    double Seconds = 0;
};

[[noreturn]] void Fail(const Program& program, const wchar_t* what) {
    std::fwprintf(stderr, L"%ls: %ls\n", program.Name.c_str(), what);
    std::exit(1);
}

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

PROCESS_INFORMATION Launch(const Program& program) {
    std::wstring cmd = L"\"" + program.Exe + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(program.Exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &si, &pi))
        Fail(program, L"cannot start");
    return pi;
}

HWND VisibleWindow(const Program& program) {
    HWND h = FindWindowW(program.Class.c_str(), program.Title.c_str());
    return h && IsWindowVisible(h) ? h : nullptr;
}

// Peak working set, and peak private bytes: Windows keeps the peak of the private commit as the
// peak page-file usage; Wine reports the private memory of the moment there (PrivateUsage stays
// 0), so the highest of the samples stands in for the peak.
void SampleMemory(HANDLE process, Figures& figures) {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof(counters)))
        return;
    const double mib = 1024.0 * 1024.0;
    figures.PeakWorkingSet =
        std::max(figures.PeakWorkingSet, static_cast<double>(counters.PeakWorkingSetSize) / mib);
    const SIZE_T peakPrivate = std::max(counters.PeakPagefileUsage, counters.PrivateUsage);
    figures.PeakPrivate = std::max(figures.PeakPrivate, static_cast<double>(peakPrivate) / mib);
}

// Starts the program and waits for its window; with `figures`, samples its memory meanwhile.
Running StartVisible(const Program& program, Figures* figures = nullptr) {
    Running running;
    const auto t0 = Clock::now();
    running.Process = Launch(program);
    while (!(running.Window = VisibleWindow(program))) {
        if (WaitForSingleObject(running.Process.hProcess, 0) == WAIT_OBJECT_0)
            Fail(program, L"ended before its window showed");
        if (Since(t0) > 60)
            Fail(program, L"showed no window within 60 s");
        if (figures)
            SampleMemory(running.Process.hProcess, *figures);
        Pause(2);
    }
    running.Seconds = Since(t0);
    return running;
}

// A second start of the program, which shows the hidden window of the first and ends.
double HandOver(const Program& program, HWND window) {
    ShowWindow(window, SW_HIDE);
    const auto t0 = Clock::now();
    PROCESS_INFORMATION second = Launch(program);
    WaitForSingleObject(second.hProcess, 30000);
    CloseHandle(second.hProcess);
    CloseHandle(second.hThread);
    while (!IsWindowVisible(window)) {
        if (Since(t0) > 30)
            Fail(program, L"the running copy did not show its window when started again");
        Pause(2);
    }
    return Since(t0);
}

void End(Running& running) {
    TerminateProcess(running.Process.hProcess, 0);
    WaitForSingleObject(running.Process.hProcess, 5000);
    CloseHandle(running.Process.hProcess);
    CloseHandle(running.Process.hThread);
}

double CpuSeconds(HANDLE process) {
    FILETIME c, e, k, u;
    GetProcessTimes(process, &c, &e, &k, &u);
    auto toSeconds = [](FILETIME f) {
        return (static_cast<double>(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) / 1e7;
    };
    return toSeconds(k) + toSeconds(u);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double FileKiB(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (static_cast<double>(data.nFileSizeHigh) * 4294967296.0 + data.nFileSizeLow) / 1024.0;
}

// Each program's start, hand-over and end, the programs taking turns so that a change of load
// on the machine falls on all of them alike.
void TimeStarts(const std::vector<Program>& programs, std::vector<Figures>& figures, int runs) {
    for (int run = -1; run < runs; ++run) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            Running running = StartVisible(programs[i]);
            const double handOver = HandOver(programs[i], running.Window);
            End(running);
            // Run -1 only warms Wine and the file cache up.
            if (run >= 0) {
                figures[i].Starts.push_back(running.Seconds);
                figures[i].HandOvers.push_back(handOver);
            }
            Pause(300);
        }
    }
}

// All programs idle together with their windows hidden; memory is sampled over the start, a
// second after it and at the end.
void MeasureIdle(const std::vector<Program>& programs, std::vector<Figures>& figures,
                 int idleSeconds) {
    std::vector<Running> running;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        running.push_back(StartVisible(programs[i], &figures[i]));
        for (int sample = 0; sample < 50; ++sample) {
            SampleMemory(running.back().Process.hProcess, figures[i]);
            Pause(20);
        }
        ShowWindow(running.back().Window, SW_HIDE);
    }
    std::vector<double> cpu0;
    for (const Running& r : running)
        cpu0.push_back(CpuSeconds(r.Process.hProcess));
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    for (std::size_t i = 0; i < running.size(); ++i) {
        figures[i].IdleCpu = CpuSeconds(running[i].Process.hProcess) - cpu0[i];
        SampleMemory(running[i].Process.hProcess, figures[i]);
        End(running[i]);
    }
}

// The program under test with its settings file in place: armed from the start.
void MeasureArmed(const Program& program, Figures& figures, int idleSeconds,
                  const std::wstring& settings, const std::wstring& target) {
    if (!CopyFileW(settings.c_str(), target.c_str(), FALSE))
        Fail(program, L"cannot put the armed settings in place");
    Running running = StartVisible(program);
    ShowWindow(running.Window, SW_HIDE);
    const double cpu0 = CpuSeconds(running.Process.hProcess);
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    figures.ArmedCpu = CpuSeconds(running.Process.hProcess) - cpu0;
    End(running);
    DeleteFileW(target.c_str());
}

// Waiting for work to end, for one condition: refused, or measured. Wine reports neither the
// processor time nor the handles of another process, so the driver marks the start and end of
// each wait on its output and the script measures the process from the host between the marks.
struct Waiting {
    std::wstring Name;
    std::wstring Refused;
};

HWND ChildButton(HWND window, const wchar_t* text) {
    HWND found = nullptr;
    struct Search {
        const wchar_t* text;
        HWND* found;
    } search{text, &found};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM l) -> BOOL {
            auto* s = reinterpret_cast<Search*>(l);
            wchar_t name[64] = {};
            wchar_t caption[64] = {};
            GetClassNameW(child, name, 64);
            GetWindowTextW(child, caption, 64);
            if (std::wstring(name) == L"Button" && std::wstring(caption) == s->text) {
                *s->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return found;
}

// The minutes field and the list of starts, found as a user sees them.
void FindScheduleFields(HWND window, HWND& minutes, HWND& from) {
    minutes = from = nullptr;
    for (HWND child = FindWindowExW(window, nullptr, L"ComboBox", nullptr); child;
         child = FindWindowExW(window, child, L"ComboBox", nullptr)) {
        if (SendMessageW(child, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(L"Now")) != CB_ERR)
            from = child;
        else if (FindWindowExW(child, nullptr, L"Edit", nullptr))
            minutes = child;
    }
}

// In the list of running programs, when it shows: this driver, the program waited for.
void ChooseThisDriver(HWND window) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const wchar_t* name = std::wcsrchr(self, L'\\') ? std::wcsrchr(self, L'\\') + 1 : self;
    for (HWND list = FindWindowExW(window, nullptr, L"ComboBoxEx32", nullptr); list;
         list = FindWindowExW(window, list, L"ComboBoxEx32", nullptr)) {
        if (!IsWindowVisible(list))
            continue;
        const LRESULT item = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(name));
        if (item != CB_ERR)
            SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    }
}

// The program under test applies a wait of 600 minutes on the start at `start` (an item of the
// list of starts) and waits with its window hidden.
void MeasureWaiting(const Program& program, Waiting& w, int start, int seconds) {
    Running running = StartVisible(program);
    HWND minutes = nullptr;
    HWND from = nullptr;
    FindScheduleFields(running.Window, minutes, from);
    HWND apply = ChildButton(running.Window, L"&Apply");
    if (!minutes || !from || !apply || SendMessageW(from, CB_GETCOUNT, 0, 0) <= start) {
        w.Refused = L"no such start";
        End(running);
        return;
    }
    SendMessageW(FindWindowExW(minutes, nullptr, L"Edit", nullptr), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(L"600"));
    // As the user picks it: the list says so to the window, which shows the condition's row.
    SendMessageW(from, CB_SETCURSEL, static_cast<WPARAM>(start), 0);
    SendMessageW(running.Window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(from), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(from));
    ChooseThisDriver(running.Window);
    PostMessageW(apply, BM_CLICK, 0, 0);
    const auto t0 = Clock::now();
    while (IsWindowVisible(running.Window) && Since(t0) < 10)
        Pause(20);
    Pause(3000);
    // A refusal shows the error box, owned by the window.
    const DWORD pid = running.Process.dwProcessId;
    for (HWND box = FindWindowW(L"#32770", nullptr); box;
         box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(box, &owner);
        if (owner == pid && IsWindowVisible(box))
            w.Refused = L"refused at Apply";
    }
    if (w.Refused.empty()) {
        std::wprintf(L"@wait-begins %ls\n", w.Name.c_str());
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        std::wprintf(L"@wait-ends %ls\n", w.Name.c_str());
        std::fflush(stdout);
        Pause(500);
    }
    End(running);
}

void ReportWaiting(const std::vector<Waiting>& waits) {
    for (const Waiting& w : waits)
        if (!w.Refused.empty())
            std::wprintf(L"Waiting on %ls: %ls\n", w.Name.c_str(), w.Refused.c_str());
}

std::wstring Seconds(double s) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%.3f s", s);
    return text;
}

void Report(const std::vector<Program>& programs, const std::vector<Figures>& figures, int runs,
            int idleSeconds) {
    std::wprintf(L"\nMedians of %d runs; memory at its peak; CPU time over %d s with the window "
                 L"hidden.\n\n",
                 runs, idleSeconds);
    std::wprintf(L"%-12ls %10ls %12ls %10ls %10ls %12ls %10ls %10ls %9ls\n", L"program", L"start",
                 L"less pause", L"hand-over", L"peak WS", L"peak private", L"CPU idle",
                 L"CPU armed", L"exe size");
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const Figures& f = figures[i];
        const double start = Median(f.Starts);
        const std::wstring lessPause =
            programs[i].PauseSeconds > 0 ? Seconds(start - programs[i].PauseSeconds) : L"-";
        const std::wstring armed = f.ArmedCpu >= 0 ? Seconds(f.ArmedCpu) : L"n/a";
        std::wprintf(L"%-12ls %10ls %12ls %10ls %6.1f MiB %8.1f MiB %10ls %10ls %5.0f KiB\n",
                     programs[i].Name.c_str(), Seconds(start).c_str(), lessPause.c_str(),
                     Seconds(Median(f.HandOvers)).c_str(), f.PeakWorkingSet, f.PeakPrivate,
                     Seconds(f.IdleCpu).c_str(), armed.c_str(), f.SizeKiB);
    }
    std::wprintf(L"\nSpread of the starts (fastest / slowest):");
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const auto [fastest, slowest] =
            std::minmax_element(figures[i].Starts.begin(), figures[i].Starts.end());
        std::wprintf(L"  %ls %.3f / %.3f s%ls", programs[i].Name.c_str(), *fastest, *slowest,
                     i + 1 < programs.size() ? L";" : L"\n");
    }

    const Program& tested = programs.back();
    const Figures& t = figures.back();
    const double testedStart = Median(t.Starts) - tested.PauseSeconds;
    if (tested.PauseSeconds > 0)
        std::wprintf(L"\n%ls's start is counted less the %.3f s pause it makes by design during "
                     L"its start.\n",
                     tested.Name.c_str(), tested.PauseSeconds);
    for (std::size_t i = 0; i + 1 < programs.size(); ++i) {
        const Figures& f = figures[i];
        const double start = Median(f.Starts) - programs[i].PauseSeconds;
        std::wprintf(L"%ls / %ls: start %.2fx, hand-over %.2fx, peak working set %.2fx, peak "
                     L"private bytes %.2fx, exe size %.2fx\n",
                     tested.Name.c_str(), programs[i].Name.c_str(), testedStart / start,
                     Median(t.HandOvers) / Median(f.HandOvers), t.PeakWorkingSet / f.PeakWorkingSet,
                     t.PeakPrivate / f.PeakPrivate, t.SizeKiB / f.SizeKiB);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<Program> programs;
    std::wstring armedSettings, settingsFile;
    int waitSeconds = 0;
    for (int i = 3; i < argc;) {
        if (std::wstring(argv[i]) == L"--armed" && i + 2 < argc) {
            armedSettings = argv[i + 1];
            settingsFile = argv[i + 2];
            i += 3;
        } else if (std::wstring(argv[i]) == L"--waiting" && i + 1 < argc) {
            waitSeconds = _wtoi(argv[i + 1]);
            i += 2;
        } else if (i + 4 < argc) {
            programs.push_back(
                {argv[i], argv[i + 1], argv[i + 2], argv[i + 3], _wtoi(argv[i + 4]) / 1000.0});
            i += 5;
        } else {
            programs.clear();
            break;
        }
    }
    const int runs = argc > 2 ? _wtoi(argv[1]) : 0;
    const int idleSeconds = argc > 2 ? _wtoi(argv[2]) : 0;
    if (programs.empty() || runs < 1 || idleSeconds < 0) {
        std::fwprintf(stderr,
                      L"usage: BenchDriver RUNS IDLE_SECONDS (NAME EXE CLASS TITLE PAUSE_MS)... "
                      L"[--armed SETTINGS_FILE PLACE_OF_SETTINGS] [--waiting SECONDS]\n"
                      L"The last program is the one under test; with --armed its settings file "
                      L"is put in place for one more idle period; with --waiting it waits for "
                      L"work to end on each condition for that long.\n");
        return 2;
    }
    std::vector<Figures> figures(programs.size());
    for (std::size_t i = 0; i < programs.size(); ++i)
        figures[i].SizeKiB = FileKiB(programs[i].Exe);

    std::wprintf(L"Timing %d starts and hand-overs of each program...\n", runs);
    std::fflush(stdout);
    TimeStarts(programs, figures, runs);
    std::wprintf(L"Idle for %d s...\n", idleSeconds);
    std::fflush(stdout);
    MeasureIdle(programs, figures, idleSeconds);
    if (!armedSettings.empty()) {
        std::wprintf(L"Armed for %d s...\n", idleSeconds);
        std::fflush(stdout);
        MeasureArmed(programs.back(), figures.back(), idleSeconds, armedSettings, settingsFile);
    }
    // The starts after the three of a relative time; the program waited for is this driver.
    std::vector<Waiting> waits;
    if (waitSeconds > 0) {
        const wchar_t* names[] = {L"downloads", L"processor idle", L"program closes", L"user away"};
        for (int i = 0; i < 4; ++i) {
            std::wprintf(L"Waiting on %ls for %d s...\n", names[i], waitSeconds);
            std::fflush(stdout);
            waits.emplace_back();
            waits.back().Name = names[i];
            MeasureWaiting(programs.back(), waits.back(), 3 + i, waitSeconds);
        }
    }
    Report(programs, figures, runs, idleSeconds);
    ReportWaiting(waits);
    return 0;
}

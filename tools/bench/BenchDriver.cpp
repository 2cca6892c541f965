// Measures a program inside Wine: start to visible window, second-start hand-over, peak memory
// and CPU time while idle. Prints one line of figures per program.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Started {
    PROCESS_INFORMATION pi{};
    double seconds = 0;
};

PROCESS_INFORMATION Launch(const std::wstring& exe) {
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    return pi;
}

HWND VisibleWindow(const wchar_t* cls, const wchar_t* title) {
    HWND h = FindWindowW(cls, title);
    return h && IsWindowVisible(h) ? h : nullptr;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double CpuSeconds(HANDLE process) {
    FILETIME c, e, k, u;
    GetProcessTimes(process, &c, &e, &k, &u);
    auto toSeconds = [](FILETIME f) {
        return (static_cast<double>(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) / 1e7;
    };
    return toSeconds(k) + toSeconds(u);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 5) {
        std::fwprintf(stderr, L"usage: BenchDriver NAME EXE CLASS TITLE [RUNS] [IDLE_SECONDS]\n");
        return 2;
    }
    const std::wstring name = argv[1], exe = argv[2];
    const wchar_t* cls = argv[3];
    const wchar_t* title = argv[4];
    const int runs = argc > 5 ? _wtoi(argv[5]) : 5;
    const int idleSeconds = argc > 6 ? _wtoi(argv[6]) : 60;
    std::vector<double> startTimes, handOverTimes;
    double peakMb = 0, idleCpu = 0;
    for (int run = 0; run < runs; ++run) {
        const auto t0 = Clock::now();
        PROCESS_INFORMATION first = Launch(exe);
        HWND window = nullptr;
        while (!(window = VisibleWindow(cls, title)))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        startTimes.push_back(std::chrono::duration<double>(Clock::now() - t0).count());

        ShowWindow(window, SW_HIDE);
        const auto t1 = Clock::now();
        PROCESS_INFORMATION second = Launch(exe);
        WaitForSingleObject(second.hProcess, 30000);
        while (!IsWindowVisible(window))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        handOverTimes.push_back(std::chrono::duration<double>(Clock::now() - t1).count());
        CloseHandle(second.hProcess);
        CloseHandle(second.hThread);

        if (run == runs - 1) {
            ShowWindow(window, SW_HIDE);
            const double cpu0 = CpuSeconds(first.hProcess);
            std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
            idleCpu = CpuSeconds(first.hProcess) - cpu0;
            PROCESS_MEMORY_COUNTERS pmc{};
            pmc.cb = sizeof(pmc);
            GetProcessMemoryInfo(first.hProcess, &pmc, sizeof(pmc));
            peakMb = static_cast<double>(pmc.PeakWorkingSetSize) / (1024.0 * 1024.0);
        }
        TerminateProcess(first.hProcess, 0);
        WaitForSingleObject(first.hProcess, 5000);
        CloseHandle(first.hProcess);
        CloseHandle(first.hThread);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::wprintf(L"%-10ls start-to-visible %.3f s  hand-over %.3f s  peak working set %.1f MiB  "
                 L"CPU while idle %.3f s over %d s\n",
                 name.c_str(), Median(startTimes), Median(handOverTimes), peakMb, idleCpu,
                 idleSeconds);
    return 0;
}

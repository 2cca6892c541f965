// What each call a wait for work makes costs: processor time of this process and wall time per
// call, over many calls. Tells which readings a wait can afford every few seconds.
// Usage: CallCost [CALLS]
#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>
#include <shellapi.h>
#include <windows.h>

#include "WinWorkSampler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iterator>

namespace {

// Adds this process's kernel and user time. FILETIME counts 100 ns units, so dividing by 10000
// gives milliseconds: 25,000,000 units is 2500 ms. The high and low halves are joined as a 64-bit
// integer before the conversion to double.
double ProcessorMs() {
    FILETIME created{};
    FILETIME ended{};
    FILETIME kernel{};
    FILETIME user{};
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    const auto value = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime);
    };
    return (value(kernel) + value(user)) / 10000.0;
}

// Performance-counter ticks scaled by their frequency into milliseconds. Only differences between
// two readings mean anything here.
double WallMs() {
    LARGE_INTEGER frequency{};
    LARGE_INTEGER count{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Both clocks are read once before and once after the whole loop, so each call's share is an
// average. For example, 1000 calls using 50 ms of processor print 0.050. The second readings are
// taken as printf's arguments, so the printing itself is not counted. The flush shows each line as
// soon as it is measured.
template <class Call> void Measure(const char* name, int calls, Call call) {
    const double cpu0 = ProcessorMs();
    const double wall0 = WallMs();
    for (int i = 0; i < calls; ++i)
        call(i);
    std::printf("%-36s %7.3f ms processor %7.3f ms wall per call\n", name,
                (ProcessorMs() - cpu0) / calls, (WallMs() - wall0) / calls);
    std::fflush(stdout);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // At least one call, so Measure never divides by zero. A count that is zero or not a number
    // becomes 1.
    const int calls = argc > 1 ? std::max(1, _wtoi(argv[1])) : 1000;
    // The window is never shown. It parents the label whose text is timed, and it owns the tray
    // icon.
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    HWND label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, window,
                                 nullptr, nullptr, nullptr);

    MIB_IF_TABLE2* table = nullptr;
    NET_LUID counted{};
    // Keeps only the LUID of the last interface, in table order, that is up and is not loopback.
    // The table is freed right after.
    if (GetIfTable2(&table) == NO_ERROR && table) {
        for (ULONG i = 0; i < table->NumEntries; ++i)
            if (table->Table[i].Type != IF_TYPE_SOFTWARE_LOOPBACK &&
                table->Table[i].OperStatus == IfOperStatusUp)
                counted = table->Table[i].InterfaceLuid;
        FreeMibTable(table);
    }
    Measure("network, every interface (GetIfTable2)", calls, [](int) {
        MIB_IF_TABLE2* t = nullptr;
        if (GetIfTable2(&t) == NO_ERROR)
            FreeMibTable(t);
    });
    // The result of GetIfEntry2 is ignored, so the call is timed whether or not it finds the row.
    Measure("network, one interface (GetIfEntry2)", calls, [&](int) {
        MIB_IF_ROW2 row{};
        row.InterfaceLuid = counted;
        static_cast<void>(GetIfEntry2(&row));
    });
    Measure("processor times (GetSystemTimes)", calls, [](int) {
        FILETIME idle{};
        FILETIME kernel{};
        FILETIME user{};
        GetSystemTimes(&idle, &kernel, &user);
    });
    Measure("last input (GetLastInputInfo)", calls, [](int) {
        LASTINPUTINFO last{sizeof last, 0};
        GetLastInputInfo(&last);
    });
    // The readings as the waits take them; the first of a wait loads the libraries it needs.
    Measure("presence, first of a wait (loads its libraries)", std::max(1, calls / 50),
            [](int) { static_cast<void>(WinWorkSampler().UserPresence()); });
    // One sampler is reused for all the readings below. Unlike the fresh sampler of each call
    // above, these times leave out the first-call loading.
    WinWorkSampler sampler;
    Measure("each processor (a wait's reading)", calls,
            [&](int) { static_cast<void>(sampler.Processor()); });
    Measure("presence (a wait's reading)", calls,
            [&](int) { static_cast<void>(sampler.UserPresence()); });
    // The program asked about is this executable itself, which is running while it is asked.
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    Measure("every process (a full program reading)", calls,
            [&](int) { static_cast<void>(sampler.ProgramRunning(self, 0, ProgramRead::Full)); });
    Measure("held processes (a quick one)", calls,
            [&](int) { static_cast<void>(sampler.ProgramRunning(self, 0, ProgramRead::Quick)); });
    Measure("label text of a hidden window", calls, [&](int i) {
        wchar_t text[32];
        // i % 100 changes the text on every call while keeping it within 0 to 99. %% prints a
        // percent sign.
        std::swprintf(text, std::size(text), L"now %d %%", i % 100);
        SetWindowTextW(label, text);
    });

    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = 1;
    icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    icon.uCallbackMessage = WM_APP;
    icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    // Without a notification area, NIM_ADD fails and the tray hint is not timed.
    if (Shell_NotifyIconW(NIM_ADD, &icon)) {
        Measure("tray hint (Shell_NotifyIcon)", calls, [&](int i) {
            // Only the icon and the tip are updated on each modify. The tip text changes with i,
            // as the label's does.
            icon.uFlags = NIF_ICON | NIF_TIP | NIF_SHOWTIP;
            std::swprintf(icon.szTip, std::size(icon.szTip), L"Turn Off when idle: %d %% now",
                          i % 100);
            Shell_NotifyIconW(NIM_MODIFY, &icon);
        });
        Shell_NotifyIconW(NIM_DELETE, &icon);
    } else {
        std::printf("tray hint: no notification area\n");
    }
    DestroyWindow(window);
    return 0;
}

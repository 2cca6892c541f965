// The yardstick for start-up: one window and one tray icon, nothing else.
#include <windows.h>
#include <shellapi.h>

namespace {

// Handles a quit on WM_DESTROY, which ends the loop in wWinMain. WM_APP + 2 is the request a
// second start sends to show the window and bring it forward.
LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    if (msg == WM_APP + 2) {
        ShowWindow(hwnd, SW_SHOW);
        SetForegroundWindow(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The first start owns the named mutex. A later start finds it held: the zero-timeout wait
    // returns WAIT_TIMEOUT. It then finds the first's window by class and title, sends it WM_APP +
    // 2 and exits. SendMessageW returns only after the first has shown its window.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"MinimalApp");
    if (WaitForSingleObject(mutex, 0) == WAIT_TIMEOUT) {
        if (HWND other = FindWindowW(L"MinimalApp", L"Minimal"))
            SendMessageW(other, WM_APP + 2, 0, 0);
        return 0;
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.lpszClassName = L"MinimalApp";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, L"MinimalApp", L"Minimal", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 362, 420, nullptr, nullptr, instance, nullptr);
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof(nid);
    nid.hWnd = hwnd;
    nid.uID = 1;
    nid.uFlags = NIF_ICON | NIF_TIP;
    nid.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    lstrcpyW(nid.szTip, L"Minimal");
    Shell_NotifyIconW(NIM_ADD, &nid);
    ShowWindow(hwnd, SW_SHOW);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Reached once WM_DESTROY posts the quit. The tray icon is removed, so it does not outlive the
    // process.
    Shell_NotifyIconW(NIM_DELETE, &nid);
    return 0;
}

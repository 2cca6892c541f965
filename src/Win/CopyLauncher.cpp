/*
 * Starts the tray copy of the program on Windows, either as a plain child process or through
 * Explorer. WinLaunchApi reads the elevation of this process's token and of the desktop shell's
 * process, starts a child with CreateProcessW, or asks the desktop window's shell automation
 * object to run the program. StartTrayCopy, StartsThroughShell and PlainStartHandsOver reach the
 * system only through ILaunchApi, so their choice rests on Elevated and ShellElevated alone. Small
 * holders in the anonymous namespace release COM references, the BSTR in a VARIANT and the COM
 * apartment on every return path of StartThroughShell.
 */
#include "CopyLauncher.h"

#include <exdisp.h>
#include <shldisp.h>
#include <shlobj.h>
#include <shlguid.h>
#include <shobjidl.h>

namespace {

// Owns one reference to a COM object.
template <typename T> class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    // Releases only a pointer that was filled, so a failed QueryInterface or a step never reached
    // costs nothing.
    ~ComRef() {
        if (p_)
            p_->Release();
    }
    T* operator->() const { return p_; }
    [[nodiscard]] T* get() const { return p_; }
    // For calls that write an interface pointer through void**; each ComRef here is filled once,
    // so no earlier reference is written over.
    [[nodiscard]] void** out() { return reinterpret_cast<void**>(&p_); }
    [[nodiscard]] T** put() { return &p_; }

private:
    T* p_ = nullptr;
};

// Owns a BSTR held in a VARIANT.
class TextVariant {
public:
    explicit TextVariant(const std::wstring& text) {
        VariantInit(&v_);
        v_.vt = VT_BSTR;
        // The length is passed explicitly, so the whole string is copied; on allocation failure
        // bstrVal stays null, which Valid reports.
        v_.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    }
    TextVariant(const TextVariant&) = delete;
    TextVariant& operator=(const TextVariant&) = delete;
    ~TextVariant() { VariantClear(&v_); }
    [[nodiscard]] bool Valid() const { return v_.bstrVal != nullptr; }
    [[nodiscard]] const VARIANT& get() const { return v_; }

private:
    VARIANT v_{};
};

// COM on this thread for as long as it lives, when it was not on already in another model.
class ComScope {
public:
    // Only a successful call, S_OK or S_FALSE, is balanced by CoUninitialize in the destructor.
    ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (SUCCEEDED(hr_))
            CoUninitialize();
    }
    // RPC_E_CHANGED_MODE means COM is already running on this thread in another model: calls still
    // work, but this scope must not uninitialize it.
    [[nodiscard]] bool Usable() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT hr_;
};

// The shell's automation object of the desktop window, which runs what it is given as Explorer.
bool DesktopShell(ComRef<IShellDispatch2>& shell) {
    ComRef<IShellWindows> windows;
    // ShellWindows is served by Explorer out of process, so this fails when no shell is running.
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                windows.out())))
        return false;
    VARIANT location{};
    VariantInit(&location);
    location.vt = VT_I4;
    location.lVal = CSIDL_DESKTOP;
    VARIANT root{};
    VariantInit(&root);
    LONG window = 0;
    ComRef<IDispatch> found;
    // FindWindowSW can return S_FALSE when no window matches, which FAILED would let through;
    // hence the test against S_OK and for a null result.
    if (windows->FindWindowSW(&location, &root, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH,
                              found.put()) != S_OK ||
        !found.get())
        return false;
    ComRef<IServiceProvider> services;
    ComRef<IShellBrowser> browser;
    ComRef<IShellView> view;
    ComRef<IDispatch> background;
    ComRef<IShellFolderViewDual> folderView;
    ComRef<IDispatch> application;
    // Walks from the desktop window to its top-level browser, active view, the view's background
    // object, the folder view and its Application; && stops at the first failing step, and `shell`
    // is filled only by the last one.
    return SUCCEEDED(found->QueryInterface(IID_IServiceProvider, services.out())) &&
           SUCCEEDED(
               services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.out())) &&
           SUCCEEDED(browser->QueryActiveShellView(view.put())) &&
           SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.out())) &&
           SUCCEEDED(background->QueryInterface(IID_IShellFolderViewDual, folderView.out())) &&
           SUCCEEDED(folderView->get_Application(application.put())) &&
           SUCCEEDED(application->QueryInterface(IID_IShellDispatch2, shell.out()));
}

// One fixed-size fact of a process's token.
template <typename T> bool ReadToken(HANDLE process, TOKEN_INFORMATION_CLASS kind, T& value) {
    HANDLE opened = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &opened))
        return false;
    const UniqueKernelHandle token(opened);
    DWORD size = 0;
    // The buffer is exactly sizeof(value), so only fixed-size information classes such as
    // TokenElevation can succeed.
    return GetTokenInformation(token.get(), kind, &value, sizeof(value), &size) != 0;
}

} // namespace

bool WinLaunchApi::Elevated() {
    TOKEN_ELEVATION elevation{};
    // A token that cannot be read counts as not elevated.
    return ReadToken(GetCurrentProcess(), TokenElevation, elevation) &&
           elevation.TokenIsElevated != 0;
}

std::optional<bool> WinLaunchApi::ShellElevated() {
    DWORD pid = 0;
    // With no shell window, or no process to open or token to read, the answer is unknown rather
    // than false.
    HWND shell = GetShellWindow();
    if (!shell || !GetWindowThreadProcessId(shell, &pid))
        return std::nullopt;
    const UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    TOKEN_ELEVATION elevation{};
    if (!process || !ReadToken(process.get(), TokenElevation, elevation))
        return std::nullopt;
    return elevation.TokenIsElevated != 0;
}

UniqueKernelHandle WinLaunchApi::StartChild(const std::wstring& path,
                                            const std::wstring& arguments) {
    // The path is quoted so spaces in it stay one argument; path `C:\A B\z.exe` with arguments
    // `/tray` gives `"C:\A B\z.exe" /tray`.
    std::wstring commandLine = L"\"" + path + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // The command line is passed as a writable buffer, as CreateProcessW requires; FALSE keeps
    // this process's handles out of the child.
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
        return {};
    // Only the process handle is kept for the caller to watch.
    CloseHandle(process.hThread);
    return UniqueKernelHandle(process.hProcess);
}

bool WinLaunchApi::StartThroughShell(const std::wstring& path, const std::wstring& arguments) {
    // Declared before the COM pointers and variants, so it is destroyed after them and every
    // Release runs before CoUninitialize.
    const ComScope com;
    if (!com.Usable())
        return false;
    ComRef<IShellDispatch2> shell;
    if (!DesktopShell(shell))
        return false;
    BSTR file = SysAllocStringLen(path.data(), static_cast<UINT>(path.size()));
    if (!file)
        return false;
    const TextVariant args(arguments);
    const TextVariant folder(L"");
    const TextVariant verb(L"open");
    VARIANT show{};
    VariantInit(&show);
    show.vt = VT_I4;
    show.lVal = SW_SHOWNORMAL;
    const bool asked =
        args.Valid() && folder.Valid() && verb.Valid() &&
        SUCCEEDED(shell->ShellExecute(file, args.get(), folder.get(), verb.get(), show));
    SysFreeString(file);
    return asked;
}

TStartedCopy StartTrayCopy(ILaunchApi& api, const std::wstring& path,
                           const std::wstring& arguments) {
    TStartedCopy copy;
    if (StartsThroughShell(api)) {
        // ThroughShell is set even when the shell refuses, and Process stays empty on this path.
        copy.ThroughShell = true;
        copy.Started = api.StartThroughShell(path, arguments);
        return copy;
    }
    copy.Process = api.StartChild(path, arguments);
    copy.Started = static_cast<bool>(copy.Process);
    return copy;
}

bool StartsThroughShell(ILaunchApi& api) {
    // `!= true` treats an unknown shell like an unelevated one: this process elevated with the
    // shell unknown or not elevated gives true, with an elevated shell gives false.
    return api.Elevated() && api.ShellElevated() != true;
}

bool PlainStartHandsOver(ILaunchApi& api) {
    // `== false` requires the shell to be known unelevated, so an unknown shell gives false here
    // though StartsThroughShell gives true.
    return api.Elevated() && api.ShellElevated() == false;
}

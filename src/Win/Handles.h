#pragma once
// Owners for the handles the program holds; each frees its handle exactly once.
#include <windows.h>
#include <commctrl.h>
#include <uxtheme.h>

#include <type_traits>
#include <utility>

template <typename T, auto Free> class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(T h) : h_(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, T{})) {}
    UniqueHandle& operator=(UniqueHandle&& o) noexcept {
        if (this != &o)
            reset(std::exchange(o.h_, T{}));
        return *this;
    }
    ~UniqueHandle() { reset(); }

    [[nodiscard]] T get() const { return h_; }
    [[nodiscard]] explicit operator bool() const { return Valid(h_); }
    [[nodiscard]] T release() { return std::exchange(h_, T{}); }
    void reset(T h = T{}) {
        if (Valid(h_))
            Free(h_);
        h_ = h;
    }

private:
    // Kernel calls report failure as null or as INVALID_HANDLE_VALUE: both are empty.
    static bool Valid(T h) {
        if constexpr (std::is_same_v<T, HANDLE>)
            return h && h != INVALID_HANDLE_VALUE;
        else
            return h != T{};
    }
    T h_{};
};

namespace handles {
inline void CloseKernel(HANDLE h) {
    CloseHandle(h);
}
inline void CloseKey(HKEY h) {
    RegCloseKey(h);
}
inline void ReleaseModule(HMODULE h) {
    FreeLibrary(h);
}
inline void DeleteGdi(HGDIOBJ h) {
    DeleteObject(h);
}
inline void FreeDc(HDC h) {
    DeleteDC(h);
}
inline void FreeIcon(HICON h) {
    DestroyIcon(h);
}
inline void FreeMenu(HMENU h) {
    DestroyMenu(h);
}
inline void FreeImageList(HIMAGELIST h) {
    ImageList_Destroy(h);
}
inline void FreeTheme(HTHEME h) {
    CloseThemeData(h);
}
} // namespace handles

using UniqueKernelHandle = UniqueHandle<HANDLE, handles::CloseKernel>;
using UniqueKey = UniqueHandle<HKEY, handles::CloseKey>;
using UniqueModule = UniqueHandle<HMODULE, handles::ReleaseModule>;
using UniqueFont = UniqueHandle<HFONT, handles::DeleteGdi>;
using UniqueBitmap = UniqueHandle<HBITMAP, handles::DeleteGdi>;
using UniqueBrush = UniqueHandle<HBRUSH, handles::DeleteGdi>;
using UniqueRegion = UniqueHandle<HRGN, handles::DeleteGdi>;
// A device context the program made (CreateCompatibleDC).
using UniqueDc = UniqueHandle<HDC, handles::FreeDc>;
using UniqueIcon = UniqueHandle<HICON, handles::FreeIcon>;
using UniqueMenu = UniqueHandle<HMENU, handles::FreeMenu>;
using UniqueImageList = UniqueHandle<HIMAGELIST, handles::FreeImageList>;
using UniqueTheme = UniqueHandle<HTHEME, handles::FreeTheme>;

// The device context of a window (or with null, of the screen), released at scope end.
class WindowDc {
public:
    explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    ~WindowDc() {
        if (dc_)
            ReleaseDC(hwnd_, dc_);
    }
    [[nodiscard]] HDC get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// Puts a GDI object into a device context and takes it out again at scope end.
class ScopedSelect {
public:
    ScopedSelect(HDC dc, HGDIOBJ obj) : dc_(dc), old_(SelectObject(dc, obj)) {}
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;
    ~ScopedSelect() { SelectObject(dc_, old_); }

private:
    HDC dc_;
    HGDIOBJ old_;
};

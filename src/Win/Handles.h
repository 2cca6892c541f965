#pragma once
// Owners for the handles the program holds; each frees its handle exactly once.
#include <windows.h>
#include <commctrl.h>

#include <utility>

template <typename T, auto Free, T Invalid = T{}> class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(T h) : h_(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, Invalid)) {}
    UniqueHandle& operator=(UniqueHandle&& o) noexcept {
        if (this != &o)
            reset(std::exchange(o.h_, Invalid));
        return *this;
    }
    ~UniqueHandle() { reset(); }

    [[nodiscard]] T get() const { return h_; }
    [[nodiscard]] explicit operator bool() const { return h_ != Invalid; }
    [[nodiscard]] T release() { return std::exchange(h_, Invalid); }
    void reset(T h = Invalid) {
        if (h_ != Invalid)
            Free(h_);
        h_ = h;
    }

private:
    T h_ = Invalid;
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
inline void FreeIcon(HICON h) {
    DestroyIcon(h);
}
inline void FreeMenu(HMENU h) {
    DestroyMenu(h);
}
inline void FreeImageList(HIMAGELIST h) {
    ImageList_Destroy(h);
}
inline void FreeWindow(HWND h) {
    DestroyWindow(h);
}
} // namespace handles

using UniqueKernelHandle = UniqueHandle<HANDLE, handles::CloseKernel>;
using UniqueKey = UniqueHandle<HKEY, handles::CloseKey>;
using UniqueModule = UniqueHandle<HMODULE, handles::ReleaseModule>;
using UniqueFont = UniqueHandle<HFONT, handles::DeleteGdi>;
using UniqueBitmap = UniqueHandle<HBITMAP, handles::DeleteGdi>;
using UniqueBrush = UniqueHandle<HBRUSH, handles::DeleteGdi>;
using UniqueIcon = UniqueHandle<HICON, handles::FreeIcon>;
using UniqueMenu = UniqueHandle<HMENU, handles::FreeMenu>;
using UniqueImageList = UniqueHandle<HIMAGELIST, handles::FreeImageList>;
using UniqueWindow = UniqueHandle<HWND, handles::FreeWindow>;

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

#include "Pictures.h"

#include <cstdint>

UniqueIcon PictureOf(HIMAGELIST images, int index) {
    return UniqueIcon(images ? ImageList_GetIcon(images, index, ILD_NORMAL) : nullptr);
}

UniqueIcon LoadIconResource(int id, int size) {
    return UniqueIcon(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                                    IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

namespace {

struct Dib {
    UniqueBitmap bitmap;
    std::uint32_t* pixels = nullptr;
};

Dib CreateDib(HDC dc, int size) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    Dib dib;
    dib.bitmap.reset(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    dib.pixels = static_cast<std::uint32_t*>(bits);
    return dib;
}

} // namespace

UniqueBitmap BitmapFromIcon(HICON icon, int size) {
    if (!icon || size <= 0)
        return {};
    UniqueDc memory(CreateCompatibleDC(WindowDc(nullptr).get()));
    if (!memory)
        return {};
    HDC dc = memory.get();
    Dib color = CreateDib(dc, size);
    if (!color.bitmap)
        return {};
    const std::size_t count = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    {
        // Drawn onto transparent black, an icon with alpha leaves premultiplied pixels.
        ScopedSelect select(dc, color.bitmap.get());
        DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    }
    GdiFlush();
    bool hasAlpha = false;
    for (std::size_t i = 0; i < count && !hasAlpha; ++i)
        hasAlpha = (color.pixels[i] >> 24) != 0;
    if (!hasAlpha) {
        // An icon without alpha: its mask says which pixels are opaque.
        Dib mask = CreateDib(dc, size);
        if (mask.bitmap) {
            ScopedSelect select(dc, mask.bitmap.get());
            DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_MASK);
            GdiFlush();
            for (std::size_t i = 0; i < count; ++i) {
                const bool opaque = (mask.pixels[i] & 0x00FFFFFF) == 0;
                color.pixels[i] = opaque ? (color.pixels[i] | 0xFF000000u) : 0u;
            }
        }
    }
    return std::move(color.bitmap);
}

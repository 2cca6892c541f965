/*
 * Loads icon resources, and cuts image lists, premultiplied menu bitmaps and masked icons from one
 * RCDATA resource of picture strips. PictureStrips keeps a view of the resource bytes and decodes
 * one row of pictures at a time, cached by size in Row. ListOf, MenuBitmap and Icon each copy
 * pictures out of that row into a top-down 32-bit DIB, converting each pixel as the target
 * expects.
 */
#include "Pictures.h"

#include "DllEntry.h"

#include <commctrl.h>

#include <vector>

UniqueIcon IconResourceAt(HINSTANCE module, int id, int size) {
    // Common controls 6 live beside Windows, not in System32: the copy the manifest already
    // loaded, never one loaded by name here.
    HMODULE controls = GetModuleHandleW(L"comctl32.dll");
    // Looked up by name rather than linked, so the program still runs where the loaded comctl32
    // lacks the function. A failure of the call also falls back to LoadImageW.
    const auto scaleDown = controls ? EntryAs<decltype(&LoadIconWithScaleDown)>(
                                          GetProcAddress(controls, "LoadIconWithScaleDown"))
                                    : nullptr;
    HICON icon = nullptr;
    if (!scaleDown || FAILED(scaleDown(module, MAKEINTRESOURCEW(id), size, size, &icon)))
        icon = static_cast<HICON>(
            LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    return UniqueIcon(icon);
}

UniqueIcon PictureOf(HIMAGELIST images, int index) {
    return UniqueIcon(images ? ImageList_GetIcon(images, index, ILD_NORMAL) : nullptr);
}

BITMAPINFO TopDownBitmapInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so the first row in memory is the top row, the
    // order in which DibOf writes pixels.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

namespace {

struct Dib {
    UniqueBitmap bitmap;
    std::uint32_t* pixels = nullptr;
};

Dib CreateDib(int width, int height) {
    const BITMAPINFO info = TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    Dib dib;
    dib.bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // The pixel memory belongs to the DIB section and stays valid only while dib.bitmap holds it.
    dib.pixels = static_cast<std::uint32_t*>(bits);
    return dib;
}

// Pictures first..first+count-1 of the row side by side, each pixel passed through `convert`.
template <typename Convert>
Dib DibOf(const PictureRow& row, int first, int count, Convert convert) {
    const int size = row.Size;
    Dib dib = CreateDib(count * size, size);
    if (!dib.bitmap)
        return dib;
    std::uint32_t* out = dib.pixels;
    // Pictures sit side by side: with count 3 at size 16 the bitmap is 48×16, and each row y holds
    // 16 pixels of picture first, then 16 of the next, then 16 of the last.
    for (int y = 0; y < size; ++y)
        for (int picture = first; picture < first + count; ++picture)
            for (int x = 0; x < size; ++x)
                *out++ = convert(row.At(picture, x, y));
    return dib;
}

std::uint32_t AsIs(std::uint32_t pixel) {
    return pixel;
}

// Rounded to the nearest, as drawing an icon onto transparent black gives, so menus look as
// they did with icons.
std::uint32_t Premultiply(std::uint32_t pixel) {
    const std::uint32_t a = pixel >> 24;
    const auto channel = [&](int shift) {
        // Worked example: a channel of 255 at alpha 128 gives (32640 + 127) / 255 = 128, and a
        // channel of 1 at alpha 128 gives (128 + 127) / 255 = 1.
        return ((((pixel >> shift) & 0xFF) * a + 127) / 255) << shift;
    };
    return (a << 24) | channel(16) | channel(8) | channel(0);
}

} // namespace

PictureStrips::PictureStrips(int resourceId) {
    const HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resourceId), RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes)
        data_ = {static_cast<const std::uint8_t*>(bytes), SizeofResource(module, found)};
}

const PictureRow* PictureStrips::Row(int size) const {
    // Only one row is cached, so asking for another size decodes again and replaces it. A failed
    // decode leaves row_ empty and is tried again on the next call.
    if (!row_ || row_->Size != size)
        row_ = PicturesAt(data_, size);
    return row_ ? &*row_ : nullptr;
}

UniqueImageList PictureStrips::ListOf(int size, int first, int count) const {
    // The list is created before the checks, so missing strips or a range past the end give an
    // empty list rather than a null one.
    UniqueImageList list(ImageList_Create(size, size, ILC_COLOR32, count, 0));
    const PictureRow* row = Row(size);
    if (!list || !row || first < 0 || first + count > row->Count)
        return list;
    // Image lists take straight alpha, as icons hold it.
    const Dib dib = DibOf(*row, first, count, AsIs);
    if (dib.bitmap)
        ImageList_Add(list.get(), dib.bitmap.get(), nullptr);
    return list;
}

UniqueImageList PictureStrips::ImageList(int size) const {
    const PictureRow* row = Row(size);
    // Missing strips give a count of 0, which ListOf turns into an empty list.
    return ListOf(size, 0, row ? row->Count : 0);
}

UniqueImageList PictureStrips::ImageList(int size, int index) const {
    return ListOf(size, index, 1);
}

UniqueBitmap PictureStrips::MenuBitmap(int index, int size) const {
    const PictureRow* row = Row(size);
    if (!row || index < 0 || index >= row->Count)
        return {};
    return std::move(DibOf(*row, index, 1, Premultiply).bitmap);
}

UniqueIcon PictureStrips::Icon(int index, int size) const {
    const PictureRow* row = Row(size);
    if (!row || index < 0 || index >= row->Count)
        return {};
    const Dib colour = DibOf(*row, index, 1, AsIs);
    // Mask rows are padded to 16 bits; a set bit is a transparent pixel.
    const int stride = (size + 15) / 16 * 2;
    std::vector<std::uint8_t> maskBits(static_cast<std::size_t>(stride * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if ((row->At(index, x, y) >> 24) == 0)
                maskBits[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                         static_cast<std::size_t>(x / 8)] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
    const UniqueBitmap mask(CreateBitmap(size, size, 1, 1, maskBits.data()));
    if (!colour.bitmap || !mask)
        return {};
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask.get();
    info.hbmColor = colour.bitmap.get();
    // CreateIconIndirect copies the bitmaps, so mask and colour can be freed when this returns.
    return UniqueIcon(CreateIconIndirect(&info));
}

// The pictures cut from the program's strips: image lists, menu bitmaps and icons at every
// size the windows ask for, and nothing but empty ones when the strips are missing.
#include "Pictures.h"
#include "Resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint32_t> BitmapPixels(HBITMAP bitmap, int size) {
    BITMAPINFO info = TopDownBitmapInfo(size, size);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size * size));
    HDC dc = GetDC(nullptr);
    const int rows =
        GetDIBits(dc, bitmap, 0, static_cast<UINT>(size), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(rows, size);
    return pixels;
}

} // namespace

TEST(Pictures, EverySizeGivesAllElevenPictures) {
    const PictureStrips pictures(IDR_PICTURES);
    // Drawn sizes at 100-200 %, and 42 and 28 (175 %), scaled from the next larger strip.
    for (int size : {16, 20, 24, 28, 30, 32, 36, 42, 48}) {
        SCOPED_TRACE(size);
        const UniqueImageList all = pictures.ImageList(size);
        int cx = 0;
        int cy = 0;
        ASSERT_TRUE(ImageList_GetIconSize(all.get(), &cx, &cy));
        EXPECT_EQ(cx, size);
        EXPECT_EQ(cy, size);
        EXPECT_EQ(ImageList_GetImageCount(all.get()), 11);
        EXPECT_EQ(ImageList_GetImageCount(pictures.ImageList(size, 8).get()), 1);

        // The red tile of picture 0: opaque in the middle, transparent in the corner.
        const UniqueBitmap menu = pictures.MenuBitmap(0, size);
        ASSERT_TRUE(menu);
        const std::vector<std::uint32_t> pixels = BitmapPixels(menu.get(), size);
        EXPECT_EQ(pixels.front(), 0u);
        const std::uint32_t middleLeft = pixels[static_cast<std::size_t>(size * size / 2 + 2)];
        EXPECT_EQ(middleLeft >> 24, 0xFFu);
        EXPECT_GT((middleLeft >> 16) & 0xFF, middleLeft & 0xFF);
        // Menus take premultiplied alpha: no channel above the alpha.
        for (std::uint32_t p : pixels)
            for (int shift : {0, 8, 16})
                ASSERT_LE((p >> shift) & 0xFF, p >> 24);

        // Lock's blue tile and display off's teal one, each a tile of its own.
        for (const int picture : {9, 10}) {
            const UniqueBitmap tile = pictures.MenuBitmap(picture, size);
            ASSERT_TRUE(tile);
            const std::vector<std::uint32_t> tilePixels = BitmapPixels(tile.get(), size);
            EXPECT_EQ(tilePixels.front(), 0u) << picture;
            const std::uint32_t edge = tilePixels[static_cast<std::size_t>(size * size / 2 + 2)];
            EXPECT_EQ(edge >> 24, 0xFFu) << picture;
            EXPECT_GT(edge & 0xFF, (edge >> 16) & 0xFF) << picture << ": more blue than red";
        }

        const UniqueIcon icon = pictures.Icon(7, size);
        ASSERT_TRUE(icon);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon.get(), &info));
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof(colour), &colour);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmBitsPixel, 32);
    }
}

TEST(Pictures, MenuBitmapsHoldWhatTheIconLeavesOnTransparentBlack) {
    // How menu pictures were made from icons, rounding of the partly transparent edges included.
    const PictureStrips pictures(IDR_PICTURES);
    const int size = 24;
    for (int index = 0; index < 9; ++index) {
        SCOPED_TRACE(index);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        const UniqueBitmap drawn(
            CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, drawn.get());
        DrawIconEx(dc, 0, 0, pictures.Icon(index, size).get(), size, size, 0, nullptr, DI_NORMAL);
        GdiFlush();
        SelectObject(dc, old);
        DeleteDC(dc);
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        EXPECT_EQ(BitmapPixels(pictures.MenuBitmap(index, size).get(), size),
                  std::vector<std::uint32_t>(pixels, pixels + size * size));
    }
}

TEST(Pictures, OutOfRangeOrMissingGivesEmptyPictures) {
    const PictureStrips pictures(IDR_PICTURES);
    EXPECT_FALSE(pictures.MenuBitmap(11, 24));
    EXPECT_FALSE(pictures.Icon(-1, 24));
    EXPECT_EQ(ImageList_GetImageCount(pictures.ImageList(24, 11).get()), 0);

    const PictureStrips missing(IDR_PICTURES + 99); // no resource has this number
    const UniqueImageList list = missing.ImageList(24);
    ASSERT_TRUE(list) << "an empty list of the size keeps the controls' layout";
    EXPECT_EQ(ImageList_GetImageCount(list.get()), 0);
    EXPECT_FALSE(missing.MenuBitmap(0, 24));
    EXPECT_FALSE(missing.Icon(7, 16));
}

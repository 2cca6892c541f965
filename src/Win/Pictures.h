#pragma once
// The program's pictures: image lists, menu bitmaps and icons cut from the picture strips kept
// in one resource (PictureStrip.h), and icons taken from image lists.
#include "Handles.h"
#include "PictureStrip.h"

#include <cstdint>
#include <optional>
#include <span>

// The icon resource `id` of `module` at `size` pixels: common controls 6 scale a larger
// picture down for a size the icon lacks; without them, the nearest picture the icon has.
[[nodiscard]] UniqueIcon IconResourceAt(HINSTANCE module, int id, int size);

// Picture `index` of the image list; empty when it holds none there.
[[nodiscard]] UniqueIcon PictureOf(HIMAGELIST images, int index);

// A 32-bit bitmap's description with the top row first.
[[nodiscard]] BITMAPINFO TopDownBitmapInfo(int width, int height);

class PictureStrips {
public:
    // The strips in the program's RCDATA resource `resourceId`; none when it lacks one.
    explicit PictureStrips(int resourceId);

    // Every picture at `size` pixels; no pictures, at that size, when the strips are missing.
    [[nodiscard]] UniqueImageList ImageList(int size) const;
    // Only picture `index`: a button shows a list of one picture in every state.
    [[nodiscard]] UniqueImageList ImageList(int size, int index) const;
    // A 32-bit bitmap with premultiplied alpha, as menu items take them; empty without one.
    [[nodiscard]] UniqueBitmap MenuBitmap(int index, int size) const;
    [[nodiscard]] UniqueIcon Icon(int index, int size) const;

private:
    // The row at `size`, decoded once for as long as the same size is asked for.
    [[nodiscard]] const PictureRow* Row(int size) const;
    [[nodiscard]] UniqueImageList ListOf(int size, int first, int count) const;

    std::span<const std::uint8_t> data_;
    mutable std::optional<PictureRow> row_;
};

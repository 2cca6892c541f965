#pragma once
// The program's small pictures, drawn at build time at several sizes and kept in one resource:
// for each size a strip, one row of pictures side by side.
//
// Layout, little-endian:
//   "PSTR", u16 pictures, u16 strips,
//   per strip: u16 size, u32 offset, u32 length (offset counted from the start), u32 length of
//   its runs once inflated,
//   strips: the pixels row by row from the top, each 32 bits B, G, R, A with straight alpha,
//   packed in runs: a byte c < 128 is followed by c + 1 pixels as they are; a byte c >= 128 by
//   one pixel that stands c - 126 times; the runs stored deflated (Inflate.h), which halves
//   them.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct PictureRow {
    int Size = 0;  // width and height of each picture
    int Count = 0; // pictures side by side
    // Count * Size pixels wide, Size high, top row first; 0xAARRGGBB, straight alpha.
    std::vector<std::uint32_t> Pixels;

    [[nodiscard]] std::uint32_t At(int picture, int x, int y) const {
        const auto size = static_cast<std::size_t>(Size);
        return Pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(Count) +
                       static_cast<std::size_t>(picture)) *
                          size +
                      static_cast<std::size_t>(x)];
    }
};

// The pictures at `size`: the strip of that size, or else the nearest larger one (the largest
// when none is larger) scaled by area. Empty when the data is damaged or holds no strip.
[[nodiscard]] std::optional<PictureRow> PicturesAt(std::span<const std::uint8_t> data, int size);

// The pictures scaled to `size` by area, weighting colours by their alpha.
[[nodiscard]] PictureRow ScalePictures(const PictureRow& row, int size);

// Empty when the bytes do not unpack to exactly `count` pixels.
[[nodiscard]] std::optional<std::vector<std::uint32_t>>
UnpackPixels(std::span<const std::uint8_t> packed, std::size_t count);

// The icon generator's encoder and rasteriser: the byte layout that Windows' icon
// loader expects, and edges that stay crisp where they fall on pixel boundaries.
#include "../../tools/icongen/Pictures.h"
#include "../../tools/icongen/PngWriter.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace icongen;

namespace {

std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

unsigned Le16(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

// A transparent canvas with only its top-left pixel opaque red.
Canvas TopLeftRed(int size) {
    Canvas canvas(size);
    canvas.Fill(RoundedBox(0, 0, 1, 1, 0), Solid(Hex(0xFF0000)));
    return canvas;
}

} // namespace

TEST(IconGen, IcoHoldsBottomUpBgraEntriesWithPaddedMasks) {
    // 20 needs mask-row padding within one 32-bit word, 33 a second word.
    const std::vector<int> sizes{20, 33};
    std::vector<Canvas> canvases;
    for (int size : sizes)
        canvases.push_back(TopLeftRed(size));
    const Bytes ico = EncodeIco(canvases);

    ASSERT_EQ(Le16(ico, 0), 0u);
    ASSERT_EQ(Le16(ico, 2), 1u);
    ASSERT_EQ(Le16(ico, 4), sizes.size());
    std::size_t expectedOffset = 6 + 16 * sizes.size();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        const auto n = static_cast<std::size_t>(sizes[i]);
        const std::size_t dir = 6 + 16 * i;
        EXPECT_EQ(ico[dir], n);
        EXPECT_EQ(ico[dir + 1], n);
        EXPECT_EQ(Le16(ico, dir + 6), 32u);
        const std::size_t maskRow = (n + 31) / 32 * 4;
        const std::size_t bytes = 40 + n * n * 4 + maskRow * n;
        ASSERT_EQ(Le32(ico, dir + 8), bytes);
        ASSERT_EQ(Le32(ico, dir + 12), expectedOffset);
        const std::size_t at = expectedOffset;
        expectedOffset += bytes;

        EXPECT_EQ(Le32(ico, at), 40u);
        EXPECT_EQ(Le32(ico, at + 4), n);
        EXPECT_EQ(Le32(ico, at + 8), 2 * n); // colour and mask halves
        EXPECT_EQ(Le16(ico, at + 14), 32u);
        EXPECT_EQ(Le32(ico, at + 16), 0u); // BI_RGB

        // The top-left pixel is the first of the last stored row, blue first.
        const std::size_t topRow = at + 40 + (n - 1) * n * 4;
        EXPECT_EQ(Bytes(ico.begin() + topRow, ico.begin() + topRow + 8),
                  (Bytes{0, 0, 255, 255, 0, 0, 0, 0}));
        // In the mask, 1 marks transparent: only the top-left bit is clear.
        const std::size_t maskTop = at + 40 + n * n * 4 + (n - 1) * maskRow;
        EXPECT_EQ(ico[maskTop], 0x7F);
        EXPECT_EQ(ico[maskTop - maskRow], 0xFF); // the row below is all transparent
    }
    EXPECT_EQ(ico.size(), expectedOffset);
}

TEST(IconGen, CoverageFollowsAreaAtStraightAndDiagonalEdges) {
    Canvas box(8);
    box.Fill(RoundedBox(2, 2, 5.5, 6, 0), Solid(Hex(0xFFFFFF)));
    // Edge x + y = 6.3: pixel (3, 3) has its centre half a pixel outside, yet the
    // corner triangle with legs of 0.3 pixel (4.5 % of its area) lies inside.
    Canvas diagonal(8);
    diagonal.Fill(Polygon({{0, 0}, {6.3, 0}, {0, 6.3}}), Solid(Hex(0xFFFFFF)));
    const struct {
        const Canvas* canvas;
        int x, y;
        int alpha;
    } cases[] = {{&box, 1, 3, 0},     {&box, 2, 3, 255},     {&box, 4, 2, 255},
                 {&box, 4, 5, 255},   {&box, 4, 6, 0},       {&box, 5, 3, 128},
                 {&box, 6, 3, 0},     {&diagonal, 3, 3, 11}, {&diagonal, 2, 2, 255},
                 {&diagonal, 4, 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.canvas == &box ? "box " : "diagonal ") << c.x << "," << c.y);
        EXPECT_NEAR(c.canvas->Pixel8(c.x, c.y)[3], c.alpha, 3);
    }
}

// Armed and idle must tell apart without colour vision: their opaque areas differ in shape,
// not only in hue or brightness.
TEST(IconGen, ArmedAndIdleTrayIconsDifferInShape) {
    for (int size : kIconSizes) {
        SCOPED_TRACE(size);
        const Canvas armed = Render(PictureNamed("tray0"), size);
        const Canvas idle = Render(PictureNamed("tray1"), size);
        int differing = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                differing += (armed.Pixel8(x, y)[3] >= 128) != (idle.Pixel8(x, y)[3] >= 128);
        EXPECT_GE(differing, size * size * 3 / 10);
    }
}

TEST(IconGen, PreviewChecksumsMatchReferenceValues) {
    const std::string_view iend = "IEND";
    EXPECT_EQ(Crc32(reinterpret_cast<const std::uint8_t*>(iend.data()), iend.size()), 0xAE426082u);
    const std::string_view text = "Wikipedia";
    EXPECT_EQ(Adler32(Bytes(text.begin(), text.end())), 0x11E60398u);
}

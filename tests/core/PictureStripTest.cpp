// The picture strips: what the icon generator writes, the program reads back pixel for pixel;
// damaged data gives no pictures; a size without a strip is scaled from the nearest one.
#include "../../tools/icongen/Pictures.h"
#include "../../tools/icongen/StripWriter.h"
#include "PictureStrip.h"

#include <gtest/gtest.h>

using namespace icongen;

namespace {

// Three pictures at sizes 4 and 8: a transparent one, an opaque white one, a half-covered one.
std::vector<std::vector<Canvas>> SmallRows() {
    std::vector<std::vector<Canvas>> rows;
    for (int size : {4, 8}) {
        std::vector<Canvas> row(3, Canvas(size));
        row[1].Fill(RoundedBox(0, 0, size, size, 0), Solid(Hex(0xFFFFFF)));
        row[2].Fill(RoundedBox(0, 0, size / 2.0, size, 0), Solid(Hex(0x2E9E48, 0.5)));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

TEST(PictureStrip, ProgramPicturesReadBackAsDrawnAtEverySize) {
    std::vector<std::vector<Canvas>> rows(kImageSizes.size());
    for (const Picture& picture : AllPictures())
        if (picture.sizes == &kImageSizes)
            for (std::size_t i = 0; i < kImageSizes.size(); ++i)
                rows[i].push_back(Render(picture, kImageSizes[i]));
    const Bytes data = EncodeStrips(rows);
    for (std::size_t i = 0; i < kImageSizes.size(); ++i) {
        SCOPED_TRACE(kImageSizes[i]);
        const auto row = PicturesAt(data, kImageSizes[i]);
        ASSERT_TRUE(row);
        ASSERT_EQ(row->Count, 11);
        EXPECT_EQ(row->Pixels, StripPixels(rows[i]));
    }
}

TEST(PictureStrip, RunsAndStretchesUnpackToThePixels) {
    std::vector<std::uint32_t> pixels(300, 0x80FF0000u); // runs longer than one control byte
    for (std::uint32_t i = 0; i < 200; ++i)
        pixels.push_back(i); // a stretch longer than one control byte
    pixels.push_back(7);
    pixels.push_back(7); // a run of two at the end
    EXPECT_EQ(UnpackPixels(PackPixels(pixels), pixels.size()), pixels);
}

TEST(PictureStrip, DamagedDataGivesNoPictures) {
    const Bytes good = EncodeStrips(SmallRows());
    ASSERT_TRUE(PicturesAt(good, 4));
    const auto changed = [&](std::size_t at, std::uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"other magic", changed(0, 'X')},
        {"no pictures", changed(4, 0)},
        {"more strips than entries", changed(6, 40)},
        {"a strip beyond the end", changed(8 + 5, 0x7F)},
        {"cut short", Bytes(good.begin(), good.end() - 1)},
        // One strip of side 65535 whose runs are empty (one empty stored block): far more pixels
        // than they hold.
        {"a huge side", {'P', 'S', 'T', 'R', 1, 0, 1, 0, 0xFF, 0xFF, 22,   0,    0,   0,
                         5,   0,   0,   0,   0, 0, 0, 0, 0x01, 0x00, 0x00, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PicturesAt(c.data, 4));
        EXPECT_FALSE(PicturesAt(c.data, 8));
    }
    // The second entry's length of its runs, one more than the stream gives.
    Bytes misstated = good;
    ++misstated[8 + 14 + 10];
    EXPECT_FALSE(PicturesAt(misstated, 8)) << "runs shorter than said";
    EXPECT_FALSE(PicturesAt(good, 0));
    EXPECT_FALSE(UnpackPixels(Bytes{1, 0, 0, 0, 0}, 2)) << "a stretch cut short";
    EXPECT_FALSE(UnpackPixels(Bytes{128, 1, 2, 3, 4}, 3)) << "fewer pixels than the picture";
    EXPECT_FALSE(UnpackPixels(Bytes{255, 1, 2, 3, 4}, std::size_t{1} << 62))
        << "more pixels than the bytes can hold";
}

TEST(PictureStrip, OtherSizesScaleFromTheNearestLargerStrip) {
    const Bytes data = EncodeStrips(SmallRows());
    const struct {
        int size;
        std::uint32_t halfCovered; // picture 2's left column
    } cases[] = {
        {6, 0x802E9E48u},  // from 8
        {3, 0x802E9E48u},  // from 4
        {16, 0x802E9E48u}, // from 8, the largest
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const auto row = PicturesAt(data, c.size);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->Size, c.size);
        EXPECT_EQ(row->Pixels.size(), static_cast<std::size_t>(3 * c.size * c.size));
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x) {
                EXPECT_EQ(row->At(0, x, y), 0u);
                EXPECT_EQ(row->At(1, x, y), 0xFFFFFFFFu);
            }
        EXPECT_EQ(row->At(2, 0, c.size - 1), c.halfCovered);
        EXPECT_EQ(row->At(2, c.size - 1, 0), 0u);
    }
    // Where a column straddles the picture's edge, only the covered part adds colour: the
    // colour stays, the alpha halves.
    const auto three = PicturesAt(data, 3);
    EXPECT_EQ(three->At(2, 1, 0), 0x402E9E48u);
}

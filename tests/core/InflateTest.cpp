// Deflate streams as zlib writes them at every setting inflate to the bytes they stand for;
// a damaged, short or overlong stream gives nothing and never writes past the size asked for.
#include "Inflate.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Deflated(const Bytes& in, int level, int strategy) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -15, 9, strategy), Z_OK);
    Bytes out(deflateBound(&stream, static_cast<uLong>(in.size())) + 16);
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Text-like repeats, noise (stored blocks), one long run, and pixels with runs and edges:
// between them every block type, long and overlapping copies, and far distances.
std::vector<std::pair<const char*, Bytes>> Inputs() {
    std::mt19937 random(7);
    Bytes text;
    for (int i = 0; i < 4000; ++i)
        for (const char c : std::string("Turn Off at 22:30 every week on Monday; "))
            text.push_back(static_cast<std::uint8_t>(c + i % 3));
    Bytes noise(70000);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(random());
    Bytes pixels;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48 * 11; ++x) {
            const std::uint32_t p = (x % 48 < 4 || x % 48 > 44) ? 0 : 0xFFD04030u + (y << 8);
            for (int shift = 0; shift < 32; shift += 8)
                pixels.push_back(static_cast<std::uint8_t>(p >> shift));
        }
    return {{"empty", {}},
            {"one byte", {42}},
            {"text", text},
            {"noise", noise},
            {"one run", Bytes(100000, 0xAB)},
            {"pixels", pixels}};
}

} // namespace

TEST(Inflate, ZlibStreamsOfEveryKindGiveTheirBytes) {
    for (const auto& [name, input] : Inputs())
        for (const int level : {0, 1, 6, 9})
            for (const int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE}) {
                SCOPED_TRACE(::testing::Message()
                             << name << " level " << level << " strategy " << strategy);
                const Bytes deflated = Deflated(input, level, strategy);
                const auto inflated = Inflate(deflated, input.size());
                ASSERT_TRUE(inflated);
                EXPECT_TRUE(*inflated == input);
            }
}

TEST(Inflate, DamagedOrMisSizedStreamsGiveNothing) {
    const auto inputs = Inputs();
    const Bytes text(inputs[2].second.begin(), inputs[2].second.begin() + 6000);
    const Bytes deflated = Deflated(text, 9, Z_DEFAULT_STRATEGY);
    EXPECT_FALSE(Inflate(deflated, text.size() - 1)) << "more bytes than asked for";
    EXPECT_FALSE(Inflate(deflated, text.size() + 1)) << "fewer bytes than asked for";
    for (std::size_t cut = 0; cut < deflated.size(); ++cut)
        EXPECT_FALSE(Inflate(Bytes(deflated.begin(), deflated.begin() + cut), text.size()))
            << "cut at " << cut;
    EXPECT_FALSE(Inflate(Bytes{0x07}, 0)) << "block type 3";
    EXPECT_FALSE(Inflate(Bytes{0x01, 0x05, 0x00, 0x05, 0x00}, 5)) << "stored length unchecked";
    EXPECT_FALSE(Inflate(Bytes{0x01}, std::size_t{1} << 40)) << "a size no stream so short holds";
    // Flipped bits: whatever comes out, nothing is read or written out of bounds (the
    // sanitizer builds check) and a stream that still inflates has the size asked for.
    std::mt19937 random(11);
    for (int i = 0; i < 2000; ++i) {
        Bytes changed = deflated;
        changed[random() % changed.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        if (const auto out = Inflate(changed, text.size())) {
            EXPECT_EQ(out->size(), text.size());
        }
    }
}

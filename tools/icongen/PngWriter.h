/*
 * Encodes a canvas as a PNG file. EncodePng(Canvas) flattens the pixels into straight-alpha RGBA
 * rows. The raw overload puts a zero filter byte before each row and wraps the rows in a zlib
 * stream of stored blocks. PutChunk then frames IHDR, IDAT and IEND, each with a big-endian length
 * and a CRC.
 */
#pragma once
// PNG previews without a compression library: the zlib stream holds "stored"
// (uncompressed) deflate blocks, so only CRC-32 and Adler-32 are needed.
#include "IcoWriter.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace icongen {

inline void PutBe32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

inline std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    // The lookup table is built once, on the first call; each entry is one byte run through eight
    // single-bit steps.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

inline std::uint32_t Adler32(const Bytes& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        // Reducing after every byte keeps a and b below 65521, so b << 16 never overflows 32 bits.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

inline void PutChunk(Bytes& out, std::string_view type, const Bytes& data) {
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC starts after the length field, so it covers only the four type bytes and the data.
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, Crc32(out.data() + start, out.size() - start));
}

inline Bytes ZlibStored(const Bytes& raw) {
    // These are the zlib header bytes; read as one big-endian number they are a multiple of 31, as
    // the format's check requires.
    Bytes out{0x78, 0x01};
    constexpr std::size_t kMaxBlock = 65535;
    std::size_t pos = 0;
    // A do-while loop, so that empty input still gives one final, zero-length block.
    do {
        const std::size_t len = std::min(kMaxBlock, raw.size() - pos);
        const bool last = pos + len == raw.size();
        out.push_back(last ? 1 : 0); // BFINAL, BTYPE = 00 (stored)
        PutLe16(out, static_cast<unsigned>(len));
        // NLEN is the one's complement of LEN; for example, len 65535 gives 0x0000.
        PutLe16(out, static_cast<unsigned>(~len & 0xFFFF));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                   raw.begin() + static_cast<std::ptrdiff_t>(pos + len));
        pos += len;
    } while (pos < raw.size());
    // The Adler-32 of the uncompressed data ends the zlib stream, big-endian.
    PutBe32(out, Adler32(raw));
    return out;
}

// rgba holds width * height straight-alpha pixels, top row first.
inline Bytes EncodePng(int width, int height, const Bytes& rgba) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBe32(header, static_cast<std::uint32_t>(width));
    PutBe32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter, no interlace
    PutChunk(out, "IHDR", header);
    Bytes raw;
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        // y * rowBytes is the start of row y, so rgba must hold at least width * height * 4 bytes.
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    PutChunk(out, "IDAT", ZlibStored(raw));
    PutChunk(out, "IEND", {});
    return out;
}

inline Bytes EncodePng(const Canvas& canvas) {
    const int n = canvas.Size();
    Bytes rgba;
    rgba.reserve(static_cast<std::size_t>(n * n * 4));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel8 un-premultiplies, so the PNG gets the straight alpha that its RGBA format
            // uses.
            const auto px = canvas.Pixel8(x, y);
            rgba.insert(rgba.end(), px.begin(), px.end());
        }
    return EncodePng(n, n, rgba);
}

} // namespace icongen

#pragma once
// Windows .ico encoding with 32-bit BGRA DIB entries (not PNG entries), which every
// icon loader reads: BITMAPINFOHEADER with the height doubled, the colour rows
// bottom-up, then the 1-bit AND mask, its rows padded to 32 bits.
#include "Canvas.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace icongen {

using Bytes = std::vector<std::uint8_t>;

inline void PutLe16(Bytes& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

inline void PutLe32(Bytes& out, std::uint32_t v) {
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

inline std::uint32_t MaskRowBytes(int size) {
    return static_cast<std::uint32_t>((size + 31) / 32 * 4);
}

inline std::uint32_t DibEntryBytes(int size) {
    const auto n = static_cast<std::uint32_t>(size);
    return 40 + n * n * 4 + MaskRowBytes(size) * n;
}

inline Bytes EncodeDibEntry(const Canvas& canvas) {
    const int n = canvas.Size();
    Bytes out;
    out.reserve(DibEntryBytes(n));
    PutLe32(out, 40);                                // biSize
    PutLe32(out, static_cast<std::uint32_t>(n));     // biWidth
    PutLe32(out, static_cast<std::uint32_t>(2 * n)); // biHeight: colour + mask
    PutLe16(out, 1);                                 // biPlanes
    PutLe16(out, 32);                                // biBitCount
    PutLe32(out, 0);                                 // biCompression = BI_RGB
    PutLe32(out, DibEntryBytes(n) - 40);             // biSizeImage
    for (int i = 0; i < 4; ++i)
        PutLe32(out, 0); // resolution and palette fields
    for (int y = n - 1; y >= 0; --y)
        for (int x = 0; x < n; ++x) {
            const auto [r, g, b, a] = canvas.Pixel8(x, y);
            out.insert(out.end(), {b, g, r, a});
        }
    // Mask bit 1 = transparent; only loaders without alpha support look at it.
    for (int y = n - 1; y >= 0; --y) {
        Bytes row(MaskRowBytes(n), 0);
        for (int x = 0; x < n; ++x)
            if (canvas.Pixel8(x, y)[3] == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// One icon file holding every canvas as an entry, in the order given.
inline Bytes EncodeIco(const std::vector<Canvas>& canvases) {
    if (canvases.empty() || canvases.size() > 0xFFFF)
        throw std::invalid_argument("an icon needs 1 to 65535 images");
    Bytes out;
    PutLe16(out, 0); // reserved
    PutLe16(out, 1); // type: icon
    PutLe16(out, static_cast<unsigned>(canvases.size()));
    auto offset = static_cast<std::uint32_t>(6 + 16 * canvases.size());
    std::vector<Bytes> entries;
    for (const Canvas& canvas : canvases) {
        const int n = canvas.Size();
        if (n < 1 || n > 256)
            throw std::invalid_argument("icon images are 1 to 256 pixels wide");
        entries.push_back(EncodeDibEntry(canvas));
        const auto side = static_cast<std::uint8_t>(n == 256 ? 0 : n);
        out.insert(out.end(), {side, side, 0, 0}); // width, height, colours, reserved
        PutLe16(out, 1);                           // planes
        PutLe16(out, 32);                          // bits per pixel
        const auto bytes = static_cast<std::uint32_t>(entries.back().size());
        PutLe32(out, bytes);
        PutLe32(out, offset);
        offset += bytes;
    }
    for (const Bytes& entry : entries)
        out.insert(out.end(), entry.begin(), entry.end());
    return out;
}

} // namespace icongen

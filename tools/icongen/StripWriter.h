#pragma once
// The pictures of the image list, the buttons and the menu as one resource: for each size a
// strip, one row of pictures side by side, packed in runs. The program's reader
// (src/Core/PictureStrip.h) describes the layout.
#include "IcoWriter.h"

#include <span>
#include <stdexcept>

#include <zlib.h>

namespace icongen {

// Runs of two or more equal pixels, and stretches of differing ones, as 32-bit BGRA.
inline Bytes PackPixels(std::span<const std::uint32_t> pixels) {
    Bytes out;
    const std::size_t n = pixels.size();
    const auto runAt = [&](std::size_t i) {
        std::size_t r = 1;
        while (i + r < n && r < 129 && pixels[i + r] == pixels[i])
            ++r;
        return r;
    };
    std::size_t i = 0;
    while (i < n) {
        if (const std::size_t run = runAt(i); run >= 2) {
            out.push_back(static_cast<std::uint8_t>(run + 126));
            PutLe32(out, pixels[i]);
            i += run;
            continue;
        }
        std::size_t length = 1;
        while (i + length < n && length < 128 && runAt(i + length) < 2)
            ++length;
        out.push_back(static_cast<std::uint8_t>(length - 1));
        for (std::size_t k = 0; k < length; ++k)
            PutLe32(out, pixels[i + k]);
        i += length;
    }
    return out;
}

// The canvases side by side as 0xAARRGGBB pixels with straight alpha, top row first: the
// values the program's icons held, so pictures look the same from either.
inline std::vector<std::uint32_t> StripPixels(const std::vector<Canvas>& canvases) {
    const int size = canvases.front().Size();
    const auto width = static_cast<std::size_t>(size) * canvases.size();
    std::vector<std::uint32_t> pixels(width * static_cast<std::size_t>(size));
    for (std::size_t c = 0; c < canvases.size(); ++c)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const auto [r, g, b, a] = canvases[c].Pixel8(x, y);
                pixels[static_cast<std::size_t>(y) * width + c * static_cast<std::size_t>(size) +
                       static_cast<std::size_t>(x)] = (static_cast<std::uint32_t>(a) << 24) |
                                                      (static_cast<std::uint32_t>(r) << 16) |
                                                      (static_cast<std::uint32_t>(g) << 8) | b;
            }
    return pixels;
}

// A raw deflate stream (no zlib header), as small as zlib makes it.
inline Bytes Deflate(const Bytes& in) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib cannot start compressing");
    Bytes out(deflateBound(&stream, static_cast<uLong>(in.size())));
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("zlib could not compress a strip");
    return out;
}

// One strip per entry of `rows`; every row holds the same number of pictures, each row's
// pictures all of one size.
inline Bytes EncodeStrips(const std::vector<std::vector<Canvas>>& rows) {
    if (rows.empty() || rows.size() > 0xFFFF || rows.front().empty() ||
        rows.front().size() > 0xFFFF)
        throw std::invalid_argument("strips need 1 to 65535 rows of 1 to 65535 pictures");
    std::vector<Bytes> packed;
    for (const std::vector<Canvas>& row : rows) {
        if (row.size() != rows.front().size())
            throw std::invalid_argument("every strip holds the same pictures");
        for (const Canvas& canvas : row)
            if (canvas.Size() != row.front().Size() || canvas.Size() < 1 || canvas.Size() > 0xFFFF)
                throw std::invalid_argument("a strip's pictures share one size");
        packed.push_back(PackPixels(StripPixels(row)));
    }
    std::vector<Bytes> deflated;
    for (const Bytes& p : packed)
        deflated.push_back(Deflate(p));
    Bytes out{'P', 'S', 'T', 'R'};
    PutLe16(out, static_cast<unsigned>(rows.front().size()));
    PutLe16(out, static_cast<unsigned>(rows.size()));
    auto offset = static_cast<std::uint32_t>(8 + 14 * rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        PutLe16(out, static_cast<unsigned>(rows[i].front().Size()));
        PutLe32(out, offset);
        PutLe32(out, static_cast<std::uint32_t>(deflated[i].size()));
        PutLe32(out, static_cast<std::uint32_t>(packed[i].size()));
        offset += static_cast<std::uint32_t>(deflated[i].size());
    }
    for (const Bytes& d : deflated)
        out.insert(out.end(), d.begin(), d.end());
    return out;
}

} // namespace icongen

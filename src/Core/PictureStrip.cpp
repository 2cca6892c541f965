/*
 * Turns the packed picture resource into a row of pictures at a requested size. PicturesAt reads
 * the header and strip table with ReadEntries, picks the best strip, inflates it, expands its runs
 * with UnpackPixels and, when the sizes differ, rescales it with ScalePictures. Scaling sums
 * premultiplied colours, so transparent pixels add nothing to a result's colour. Per-axis area
 * weights from AreaSpans serve both rows and columns because each picture is square.
 */
#include "PictureStrip.h"

#include "Inflate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t HeaderBytes = 8;
// A u16 size followed by three u32 fields: 2 + 4 + 4 + 4 bytes.
constexpr std::size_t EntryBytes = 14;
// The fewest bytes per run that can yield MaxRun pixels: one control byte and one 4-byte pixel.
constexpr std::size_t RunBytes = 5;
// Control byte 255 repeats its pixel 255 - 126 = 129 times.
constexpr std::size_t MaxRun = 129;

unsigned Le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<unsigned>(b[at] | (b[at + 1] << 8));
}

std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(Le16(b, at)) |
           (static_cast<std::uint32_t>(Le16(b, at + 2)) << 16);
}

struct StripEntry {
    int size;
    std::span<const std::uint8_t> deflated;
    std::size_t packedBytes;
};

// The entries' spans point into `data`, so they are valid only while it lives; `pictures` receives
// the header's picture count.
std::optional<std::vector<StripEntry>> ReadEntries(std::span<const std::uint8_t> data,
                                                   int& pictures) {
    if (data.size() < HeaderBytes || std::memcmp(data.data(), "PSTR", 4) != 0)
        return std::nullopt;
    pictures = static_cast<int>(Le16(data, 4));
    const std::size_t count = Le16(data, 6);
    if (pictures == 0 || data.size() < HeaderBytes + count * EntryBytes)
        return std::nullopt;
    std::vector<StripEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = HeaderBytes + i * EntryBytes;
        const int size = static_cast<int>(Le16(data, at));
        const std::size_t offset = Le32(data, at + 2);
        const std::size_t length = Le32(data, at + 6);
        const std::size_t packedBytes = Le32(data, at + 10);
        // Checking offset against the size first keeps `data.size() - offset` from wrapping, and
        // comparing the length with that remainder avoids overflow in offset + length.
        if (size == 0 || offset > data.size() || length > data.size() - offset)
            return std::nullopt;
        entries.push_back({size, data.subspan(offset, length), packedBytes});
    }
    return entries;
}

// Straight to premultiplied, each channel 0..255 as a double.
std::array<double, 4> Premultiplied(std::uint32_t pixel) {
    // Colour channels are scaled by alpha in 0..1; alpha itself stays in 0..255.
    const double a = (pixel >> 24) / 255.0;
    return {((pixel >> 16) & 0xFF) * a, ((pixel >> 8) & 0xFF) * a, (pixel & 0xFF) * a,
            static_cast<double>(pixel >> 24)};
}

std::uint32_t Straight(const std::array<double, 4>& p) {
    const auto to8 = [](double v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
    };
    const std::uint32_t a = to8(p[3]);
    // When the summed alpha rounds to 0 (below 0.5), the pixel is fully transparent black, which
    // also avoids dividing by a tiny alpha.
    if (a == 0)
        return 0;
    const double k = 255.0 / p[3];
    return (a << 24) | (to8(p[0] * k) << 16) | (to8(p[1] * k) << 8) | to8(p[2] * k);
}

// For each target pixel along one axis: the source pixels it covers and by how much.
struct Span {
    int first;
    std::vector<double> weights; // sum to 1
};

// Example for 4 source pixels to 3: step is 4/3. Target 0 covers [0, 1.33), so it takes weights
// 0.75 and 0.25 from pixels 0 and 1. Target 1 covers [1.33, 2.67), so it takes 0.5 and 0.5 from
// pixels 1 and 2.
std::vector<Span> AreaSpans(int from, int to) {
    std::vector<Span> spans(static_cast<std::size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double begin = i * step;
        const double end = begin + step;
        Span& span = spans[static_cast<std::size_t>(i)];
        span.first = static_cast<int>(std::floor(begin));
        // The `s < from` test keeps rounding in `end` from reaching past the last source pixel.
        for (int s = span.first; s < from && s < end; ++s) {
            const double cover = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            span.weights.push_back(cover / step);
        }
    }
    return spans;
}

} // namespace

std::optional<std::vector<std::uint32_t>> UnpackPixels(std::span<const std::uint8_t> packed,
                                                       std::size_t count) {
    // A control byte and one pixel give at most 129 pixels: checked before anything is reserved,
    // so that a damaged size cannot ask for gigabytes.
    if (count / MaxRun > packed.size() / RunBytes)
        return std::nullopt;
    std::vector<std::uint32_t> pixels;
    pixels.reserve(count);
    std::size_t at = 0;
    while (at < packed.size()) {
        const unsigned control = packed[at++];
        const bool run = control >= 128;
        // Literal controls 0..127 give 1..128 pixels; run controls 128..255 give 2..129 copies of
        // one pixel.
        const std::size_t length = run ? control - 126 : control + 1;
        const std::size_t bytes = run ? 4 : 4 * length;
        // The pixel count never exceeds `count`, so the subtraction cannot wrap; a run that would
        // overshoot `count` rejects the data.
        if (packed.size() - at < bytes || count - pixels.size() < length)
            return std::nullopt;
        for (std::size_t i = 0; i < length; ++i)
            pixels.push_back(Le32(packed, at + (run ? 0 : 4 * i)));
        at += bytes;
    }
    // Data that ends before `count` pixels have been produced is rejected as well.
    if (pixels.size() != count)
        return std::nullopt;
    return pixels;
}

PictureRow ScalePictures(const PictureRow& row, int size) {
    PictureRow scaled{size, row.Count, {}};
    // A non-positive size gives a row with no pixels but with Size and Count set.
    if (size <= 0 || row.Size <= 0)
        return scaled;
    const std::vector<Span> spans = AreaSpans(row.Size, size);
    // Pictures sit side by side, so one scaled row holds Count * size pixels.
    const auto width = static_cast<std::size_t>(row.Count) * static_cast<std::size_t>(size);
    scaled.Pixels.resize(width * static_cast<std::size_t>(size));
    for (int picture = 0; picture < row.Count; ++picture)
        for (int y = 0; y < size; ++y) {
            const Span& down = spans[static_cast<std::size_t>(y)];
            for (int x = 0; x < size; ++x) {
                const Span& across = spans[static_cast<std::size_t>(x)];
                std::array<double, 4> sum{};
                for (std::size_t j = 0; j < down.weights.size(); ++j)
                    for (std::size_t i = 0; i < across.weights.size(); ++i) {
                        const double w = down.weights[j] * across.weights[i];
                        const auto p =
                            Premultiplied(row.At(picture, across.first + static_cast<int>(i),
                                                 down.first + static_cast<int>(j)));
                        for (std::size_t c = 0; c < 4; ++c)
                            sum[c] += p[c] * w;
                    }
                scaled.Pixels[static_cast<std::size_t>(y) * width +
                              static_cast<std::size_t>(picture * size + x)] = Straight(sum);
            }
        }
    return scaled;
}

std::optional<PictureRow> PicturesAt(std::span<const std::uint8_t> data, int size) {
    int pictures = 0;
    const auto entries = ReadEntries(data, pictures);
    if (!entries || entries->empty() || size <= 0)
        return std::nullopt;
    // The exact size, else the smallest larger one, else the largest.
    const StripEntry* best = &entries->front();
    // Example with strips 16, 32 and 48 and a request for 24: 32 replaces 16 because 16 is too
    // small, and 48 does not replace 32 because it is larger. Once an exact match is chosen it is
    // kept.
    const auto better = [&](const StripEntry& e) {
        if (best->size == size)
            return false;
        if (e.size >= size)
            return best->size < size || e.size < best->size;
        return best->size < size && e.size > best->size;
    };
    for (const StripEntry& e : *entries)
        if (better(e))
            best = &e;
    const auto side = static_cast<std::size_t>(best->size);
    const auto packed = Inflate(best->deflated, best->packedBytes);
    if (!packed)
        return std::nullopt;
    // The strip is side pixels high and pictures * side pixels wide.
    auto pixels = UnpackPixels(*packed, side * side * static_cast<std::size_t>(pictures));
    if (!pixels)
        return std::nullopt;
    PictureRow row{best->size, pictures, std::move(*pixels)};
    // Only a strip of a different size is rescaled; an exact strip is returned as unpacked.
    if (row.Size != size)
        return ScalePictures(row, size);
    return row;
}

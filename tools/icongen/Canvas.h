#pragma once
// A square RGBA canvas that paints shapes with area coverage: pixels far from an
// edge are decided by one distance sample, edge pixels by a 16 x 16 sample grid.
#include "Sdf.h"

#include <array>
#include <cstdint>
#include <vector>

namespace icongen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0; // straight (not premultiplied) alpha, 0..1
};

inline Rgba Hex(std::uint32_t rgb, double alpha = 1.0) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

inline Rgba Mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// The colour a shape is filled with, as a function of the pixel position.
using Paint = std::function<Rgba(Vec2)>;

inline Paint Solid(Rgba colour) {
    return [=](Vec2) { return colour; };
}

// Top colour at y = top, bottom colour at y = bottom, clamped outside.
inline Paint VerticalGradient(Rgba topColour, Rgba bottomColour, double top, double bottom) {
    return [=](Vec2 p) {
        return Mix(topColour, bottomColour, std::clamp((p.y - top) / (bottom - top), 0.0, 1.0));
    };
}

class Canvas {
public:
    explicit Canvas(int size) : size_(size), pixels_(static_cast<std::size_t>(size * size)) {}

    [[nodiscard]] int Size() const { return size_; }

    void Fill(const Shape& shape, const Paint& paint) {
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                const double cover = Coverage(shape, x, y);
                if (cover > 0)
                    Blend(x, y, paint({x + 0.5, y + 0.5}), cover);
            }
    }

    // Straight-alpha colour of a pixel, each channel rounded to 0..255.
    [[nodiscard]] std::array<std::uint8_t, 4> Pixel8(int x, int y) const {
        const Premultiplied& p = pixels_[Index(x, y)];
        const auto to8 = [](double v) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
        };
        const std::uint8_t alpha = to8(p.a);
        if (alpha == 0)
            return {0, 0, 0, 0};
        return {to8(p.r / p.a), to8(p.g / p.a), to8(p.b / p.a), alpha};
    }

private:
    struct Premultiplied {
        double r = 0, g = 0, b = 0, a = 0;
    };

    [[nodiscard]] std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y * size_ + x);
    }

    static double Coverage(const Shape& shape, int x, int y) {
        constexpr double kHalfDiagonal = 0.7072;
        const double centre = shape({x + 0.5, y + 0.5});
        if (centre >= kHalfDiagonal)
            return 0.0;
        if (centre <= -kHalfDiagonal)
            return 1.0;
        constexpr int kGrid = 16;
        int inside = 0;
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i)
                if (shape({x + (i + 0.5) / kGrid, y + (j + 0.5) / kGrid}) < 0)
                    ++inside;
        return static_cast<double>(inside) / (kGrid * kGrid);
    }

    void Blend(int x, int y, Rgba colour, double cover) {
        const double a = colour.a * cover;
        Premultiplied& d = pixels_[Index(x, y)];
        d.r = colour.r * a + d.r * (1 - a);
        d.g = colour.g * a + d.g * (1 - a);
        d.b = colour.b * a + d.b * (1 - a);
        d.a = a + d.a * (1 - a);
    }

    int size_;
    std::vector<Premultiplied> pixels_;
};

} // namespace icongen

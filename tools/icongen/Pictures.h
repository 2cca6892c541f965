#pragma once
// The program's pictures, drawn at any pixel size. Straight edges and stroke
// widths are snapped to whole pixels so that the small sizes stay crisp.
#include "Canvas.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace icongen {

namespace palette {
inline const Rgba kWhite = Hex(0xFFFFFF);
inline const Rgba kRed = Hex(0xD93A2F);
inline const Rgba kGreen = Hex(0x2E9E48);
inline const Rgba kOrange = Hex(0xEC8516);
inline const Rgba kPurple = Hex(0x7B4FC9);
inline const Rgba kGrey = Hex(0x7D848E);
inline const Rgba kBlue = Hex(0x2F6FD0);
inline const Rgba kTeal = Hex(0x138A8A);
inline const Rgba kBlack = Hex(0x000000);
} // namespace palette

// Rounds v to the nearest value whose fractional part is frac (0 or 0.5).
inline double SnapTo(double v, double frac) {
    return std::round(v - frac) + frac;
}

// Lighter at the top, darker at the bottom, over the rows top..bottom.
inline Paint Shaded(Rgba base, double top, double bottom) {
    return VerticalGradient(Mix(base, palette::kWhite, 0.14), Mix(base, palette::kBlack, 0.12), top,
                            bottom);
}

struct Tile {
    double left, top, right, bottom;
    [[nodiscard]] double Side() const { return right - left; }
};

inline Tile DrawTile(Canvas& canvas, Rgba base) {
    const double n = canvas.Size();
    const double margin = std::max(1.0, std::round(n / 24.0));
    const Tile tile{margin, margin, n - margin, n - margin};
    canvas.Fill(RoundedBox(tile.left, tile.top, tile.right, tile.bottom, tile.Side() * 0.22),
                Shaded(base, tile.top, tile.bottom));
    return tile;
}

// Stroke width, ring and centre of the round symbols on a tile, snapped so that the
// ring's outer and inner edges and the bar's sides fall on pixel boundaries.
struct RingGeometry {
    double stroke;      // whole pixels
    double outerRadius; // the ring's outer edge
    double centreX;
    double centreLine; // radius of the stroke's centre line
};

inline RingGeometry RingOnTile(const Canvas& canvas, const Tile& tile, double radiusOfSide) {
    const double n = canvas.Size();
    const double stroke = std::max(2.0, std::round(tile.Side() * 0.105));
    const double barLeft = std::floor((n - stroke) / 2);
    const double centreX = barLeft + stroke / 2;
    const double frac = centreX - std::floor(centreX);
    const double outer = SnapTo(tile.Side() * radiusOfSide, frac);
    return {stroke, outer, centreX, outer - stroke / 2};
}

// The power symbol: a ring open at the top with a bar through the gap.
inline void DrawPowerSymbol(Canvas& canvas, const Tile& tile, Rgba colour) {
    const double n = canvas.Size();
    const RingGeometry g = RingOnTile(canvas, tile, 0.34);
    const double rise = std::max(1.0, std::round(g.stroke * 0.5)); // bar above the ring
    const double frac = g.centreX - std::floor(g.centreX);
    // On a tie, sit higher: the ring weighs more than the bar.
    const double centreY = SnapTo(n / 2 + rise / 2 - 0.01, frac);
    // Leave at least one pixel (more at large sizes) between the ring's ends and the bar.
    const double clearance = std::max(1.0, 0.8 * g.stroke);
    const double sinGap = std::min(0.95, (g.stroke + clearance) / g.centreLine);
    const double gapDeg = std::max(42.0, std::asin(sinGap) * 180.0 / std::numbers::pi);
    const Shape ring =
        Arc({g.centreX, centreY}, g.centreLine, -90.0 + gapDeg, 270.0 - gapDeg, g.stroke / 2);
    const double barTop = centreY - g.outerRadius - rise;
    const double barBottom = std::round(centreY + g.stroke * 0.25);
    const double capRadius = n >= 30 ? g.stroke / 2 : g.stroke * 0.3;
    const Shape bar = RoundedBox(g.centreX - g.stroke / 2, barTop, g.centreX + g.stroke / 2,
                                 barBottom, capRadius);
    canvas.Fill(Union(ring, bar), Solid(colour));
}

// A circular arrow turning clockwise, its head at the top pointing right.
inline void DrawRestartSymbol(Canvas& canvas, const Tile& tile, Rgba colour) {
    const double n = canvas.Size();
    const RingGeometry g = RingOnTile(canvas, tile, 0.34);
    const double frac = g.centreX - std::floor(g.centreX);
    // The head stands out above the ring; lower the ring to balance it.
    const double centreY = SnapTo(n / 2 + g.stroke * 0.5, frac);
    const Vec2 centre{g.centreX, centreY};
    constexpr double kHeadDeg = 268.0;
    constexpr double kTailDeg = 0.0;
    const Shape arc = Arc(centre, g.centreLine, kTailDeg, kHeadDeg, g.stroke / 2);
    const Vec2 outward = Direction(kHeadDeg);
    const Vec2 along{-outward.y, outward.x};
    const Vec2 base = centre + outward * g.centreLine - along * (g.stroke * 0.3);
    const double halfBase = g.stroke * 1.5;
    const double length = g.stroke * 1.8;
    const Shape head =
        Polygon({base + outward * halfBase, base + along * length, base - outward * halfBase});
    canvas.Fill(Union(arc, head), Solid(colour));
}

// A key lying from the upper left (its bow) to the lower right (its bit).
inline void DrawKeySymbol(Canvas& canvas, const Tile& tile, Rgba colour) {
    const double t = tile.Side();
    const double stroke = std::max(2.0, std::round(t * 0.11));
    const double bowRadius = t * 0.2;
    const double holeRadius = t * 0.075;
    const double shaftEnd = t * 0.62;
    const double half = stroke / 2;
    const Shape bow = Subtract(Circle({0, 0}, bowRadius), Circle({0, 0}, holeRadius));
    const Shape shaft = RoundedBox(bowRadius * 0.6, -half, shaftEnd, half, 0.0);
    const double toothDepth = t * 0.13;
    const Shape tooth1 = RoundedBox(shaftEnd - stroke * 1.1, 0, shaftEnd, half + toothDepth, 0.0);
    const Shape tooth2 = RoundedBox(shaftEnd - stroke * 2.9, 0, shaftEnd - stroke * 1.9,
                                    half + toothDepth * 0.75, 0.0);
    const Shape key = Union(Union(bow, shaft), Union(tooth1, tooth2));
    constexpr double kTurnDeg = 45.0;
    const Vec2 localCentre{(shaftEnd - bowRadius) / 2, toothDepth * 0.35};
    const Vec2 tileCentre{(tile.left + tile.right) / 2, (tile.top + tile.bottom) / 2};
    canvas.Fill(Place(key, tileCentre - Rotate(localCentre, kTurnDeg), kTurnDeg), Solid(colour));
}

// A padlock: a shackle over a body with a keyhole, its edges on whole pixels.
inline void DrawLockSymbol(Canvas& canvas, const Tile& tile, Rgba colour) {
    const double t = tile.Side();
    const double n = canvas.Size();
    const double stroke = std::max(2.0, std::round(t * 0.1));
    const double bodyWidth = std::round(t * 0.56);
    const double left = std::floor((n - bodyWidth) / 2);
    const double right = left + bodyWidth;
    const double bodyTop = std::round(tile.top + t * 0.44);
    const double bodyBottom = std::round(tile.top + t * 0.84);
    const double centreX = (left + right) / 2;
    // The shackle's legs stand on the body just inside its sides.
    const double radius = bodyWidth / 2 - stroke * 0.9;
    const double archY = std::round(tile.top + t * 0.2) + radius - stroke / 2;
    const Shape shackle = Union(Arc({centreX, archY}, radius, 180.0, 360.0, stroke / 2),
                                Union(RoundedBox(centreX - radius - stroke / 2, archY,
                                                 centreX - radius + stroke / 2, bodyTop + 1, 0.0),
                                      RoundedBox(centreX + radius - stroke / 2, archY,
                                                 centreX + radius + stroke / 2, bodyTop + 1, 0.0)));
    const Shape body = RoundedBox(left, bodyTop, right, bodyBottom, std::max(1.0, t * 0.06));
    const double hole = std::max(1.0, t * 0.06);
    const double holeY = (bodyTop + bodyBottom) / 2 - hole * 0.5;
    const Shape keyhole = Union(
        Circle({centreX, holeY}, hole),
        RoundedBox(centreX - hole * 0.5, holeY, centreX + hole * 0.5, holeY + hole * 2.2, 0.0));
    canvas.Fill(Union(shackle, Subtract(body, keyhole)), Solid(colour));
}

// A monitor on its stand with a dark screen: the display turned off.
inline void DrawDisplaySymbol(Canvas& canvas, const Tile& tile, Rgba colour) {
    const double t = tile.Side();
    const double n = canvas.Size();
    const double rim = std::max(1.0, std::round(t * 0.07));
    const double width = std::round(t * 0.7);
    const double left = std::floor((n - width) / 2);
    const double right = left + width;
    const double top = std::round(tile.top + t * 0.16);
    const double bottom = std::round(tile.top + t * 0.62);
    const Shape frame = Subtract(RoundedBox(left, top, right, bottom, std::max(1.0, t * 0.05)),
                                 RoundedBox(left + rim, top + rim, right - rim, bottom - rim, 0.0));
    const double neckWidth = std::max(2.0, std::round(t * 0.12));
    const double neckLeft = std::floor((n - neckWidth) / 2);
    const double footTop = std::round(tile.top + t * 0.74);
    const Shape neck = RoundedBox(neckLeft, bottom, neckLeft + neckWidth, footTop, 0.0);
    const double footWidth = std::round(t * 0.4);
    const double footLeft = std::floor((n - footWidth) / 2);
    const Shape foot = RoundedBox(footLeft, footTop, footLeft + footWidth, footTop + rim, 0.0);
    canvas.Fill(Union(frame, Union(neck, foot)), Solid(colour));
}

inline void DrawLockTile(Canvas& canvas) {
    DrawLockSymbol(canvas, DrawTile(canvas, palette::kBlue), palette::kWhite);
}

inline void DrawDisplayOffTile(Canvas& canvas) {
    DrawDisplaySymbol(canvas, DrawTile(canvas, palette::kTeal), palette::kWhite);
}

inline void DrawPowerTile(Canvas& canvas, Rgba base) {
    DrawPowerSymbol(canvas, DrawTile(canvas, base), palette::kWhite);
}

// The idle tray icon: the tile's outline and the symbol in one colour, no fill, so that it
// differs from the armed icon's solid tile by shape and not only by colour.
inline void DrawHollowPowerTile(Canvas& canvas, Rgba colour) {
    const double n = canvas.Size();
    const double margin = std::max(1.0, std::round(n / 24.0));
    const Tile tile{margin, margin, n - margin, n - margin};
    const double rim = std::max(1.0, std::round(n / 16.0));
    const double radius = tile.Side() * 0.22;
    const Shape outline = Subtract(RoundedBox(tile.left, tile.top, tile.right, tile.bottom, radius),
                                   RoundedBox(tile.left + rim, tile.top + rim, tile.right - rim,
                                              tile.bottom - rim, std::max(0.0, radius - rim)));
    canvas.Fill(outline, Solid(colour));
    // A smaller symbol, so that a clear gap stays between it and the outline at 16 pixels.
    const double inset = rim;
    DrawPowerSymbol(canvas,
                    {tile.left + inset, tile.top + inset, tile.right - inset, tile.bottom - inset},
                    colour);
}

inline void DrawRestartTile(Canvas& canvas) {
    DrawRestartSymbol(canvas, DrawTile(canvas, palette::kGreen), palette::kWhite);
}

inline void DrawKeyTile(Canvas& canvas) {
    DrawKeySymbol(canvas, DrawTile(canvas, palette::kOrange), palette::kWhite);
}

// Fills a shape with a dark rim one pixel (or a little more) wide and a shaded inside.
inline void FillOutlined(Canvas& canvas, const Shape& shape, Rgba base, Rgba rim, double top,
                         double bottom) {
    const double rimWidth = std::max(1.0, std::round(canvas.Size() / 28.0));
    canvas.Fill(shape, Solid(rim));
    canvas.Fill(Expand(shape, -rimWidth), Shaded(base, top, bottom));
}

inline void DrawGear(Canvas& canvas) {
    const double n = canvas.Size();
    const double u = n / 24.0;
    const Vec2 centre{n / 2, n / 2};
    const double bodyRadius = 7.8 * u;
    const double outerRadius = 11.3 * u;
    const double rounding = 0.6 * u;
    // Fewer, wider teeth at small sizes, where eight would blur into a disc.
    const int teeth = n <= 20 ? 6 : 8;
    const double widen = teeth == 6 ? 1.25 : 1.0;
    const double baseHalf = 2.7 * u * widen - rounding;
    const double tipHalf = 1.9 * u * widen - rounding;
    const Shape tooth = Expand(Polygon({{bodyRadius - 1.5 * u, -baseHalf},
                                        {outerRadius - rounding, -tipHalf},
                                        {outerRadius - rounding, tipHalf},
                                        {bodyRadius - 1.5 * u, baseHalf}}),
                               rounding);
    const Shape wheel = Union(Circle(centre, bodyRadius), AroundCentre(tooth, centre, teeth));
    const Shape gear = Subtract(wheel, Circle(centre, 3.3 * u));
    FillOutlined(canvas, gear, Hex(0x9AA1AB), Hex(0x585E67), 0.7 * u, n - 0.7 * u);
}

inline void DrawExitDoor(Canvas& canvas) {
    const double n = canvas.Size();
    const double u = n / 24.0;
    const double px = std::max(1.0, std::round(n / 28.0));
    const double left = std::round(2.0 * u);
    const double right = std::round(15.0 * u);
    const double top = std::round(1.5 * u);
    const double bottom = n - top;
    const Rgba rim = Hex(0x5E3817);
    const Shape door = RoundedBox(left, top, right, bottom, 1.0 * u);
    FillOutlined(canvas, door, Hex(0xB27640), rim, top, bottom);
    canvas.Fill(Circle({right - 3.2 * u, 17.0 * u}, std::max(0.9, 1.1 * u)), Solid(Hex(0xF4D27A)));

    // The shaft's edges fall on pixel boundaries.
    const double shaft = std::max(3.0, std::round(4.0 * u));
    const double midY = std::floor((n - shaft) / 2) + shaft / 2;
    const double headHalf = 5.8 * u;
    const double tipX = n - std::round(0.8 * u);
    const double headBase = tipX - 6.6 * u;
    const double tailX = 6.5 * u;
    const Shape arrow = Polygon({{tailX, midY - shaft / 2},
                                 {headBase, midY - shaft / 2},
                                 {headBase, midY - headHalf},
                                 {tipX, midY},
                                 {headBase, midY + headHalf},
                                 {headBase, midY + shaft / 2},
                                 {tailX, midY + shaft / 2}});
    // A dark seam where the arrow crosses the door keeps the two apart.
    canvas.Fill(Intersect(Expand(arrow, px), door), Solid(rim));
    canvas.Fill(arrow, Shaded(palette::kGreen, midY - headHalf, midY + headHalf));
}

inline void DrawCheckMark(Canvas& canvas) {
    const double u = canvas.Size() / 24.0;
    const Shape check =
        Polyline({{4.5 * u, 12.8 * u}, {9.6 * u, 17.8 * u}, {19.6 * u, 6.4 * u}}, 2.0 * u);
    canvas.Fill(check, Shaded(palette::kGreen, 5 * u, 19 * u));
}

inline void DrawCross(Canvas& canvas) {
    const double u = canvas.Size() / 24.0;
    const double a = 6.0 * u;
    const double b = 18.0 * u;
    const Shape cross = Union(Capsule({a, a}, {b, b}, 2.0 * u), Capsule({b, a}, {a, b}, 2.0 * u));
    canvas.Fill(cross, Shaded(palette::kRed, 4 * u, 20 * u));
}

struct Picture {
    std::string_view name;
    const std::vector<int>* sizes;
    void (*draw)(Canvas&);
};

// Image-list and menu pictures at 100-200 % of 24 pixels, and the countdown dialog's button
// pictures at 100-200 % of 16.
inline const std::vector<int> kImageSizes{16, 20, 24, 30, 32, 36, 48};
// Notification-area and program icons.
inline const std::vector<int> kIconSizes{16, 20, 24, 32, 40, 48};

inline const std::vector<Picture>& AllPictures() {
    static const std::vector<Picture> pictures{
        {"image0", &kImageSizes, [](Canvas& c) { DrawPowerTile(c, palette::kRed); }},
        {"image1", &kImageSizes, DrawRestartTile},
        {"image2", &kImageSizes, [](Canvas& c) { DrawPowerTile(c, palette::kOrange); }},
        {"image3", &kImageSizes, [](Canvas& c) { DrawPowerTile(c, palette::kPurple); }},
        {"image4", &kImageSizes, DrawKeyTile},
        {"image5", &kImageSizes, DrawGear},
        {"image6", &kImageSizes, DrawExitDoor},
        {"image7", &kImageSizes, DrawCheckMark},
        {"image8", &kImageSizes, DrawCross},
        {"image9", &kImageSizes, DrawLockTile},
        {"image10", &kImageSizes, DrawDisplayOffTile},
        {"tray0", &kIconSizes, [](Canvas& c) { DrawPowerTile(c, palette::kRed); }},
        {"tray1", &kIconSizes, [](Canvas& c) { DrawHollowPowerTile(c, palette::kGrey); }},
        {"app", &kIconSizes, [](Canvas& c) { DrawPowerTile(c, palette::kRed); }},
    };
    return pictures;
}

inline const Picture& PictureNamed(std::string_view name) {
    for (const Picture& p : AllPictures())
        if (p.name == name)
            return p;
    throw std::invalid_argument("no picture " + std::string(name));
}

inline Canvas Render(const Picture& picture, int size) {
    Canvas canvas(size);
    picture.draw(canvas);
    return canvas;
}

} // namespace icongen

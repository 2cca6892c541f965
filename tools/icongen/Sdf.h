#pragma once
// Signed distance functions in pixel space: negative inside, positive outside.
// Every shape and every combination below is 1-Lipschitz, so a distance larger
// than half a pixel diagonal tells the rasteriser that a pixel is fully in or out.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

namespace icongen {

struct Vec2 {
    double x = 0;
    double y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, double s) {
    return {a.x * s, a.y * s};
}
inline double Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline double Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
inline double Length(Vec2 a) {
    return std::sqrt(Dot(a, a));
}
inline double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Unit vector at an angle in degrees, measured clockwise from +x on screen (y grows down).
inline Vec2 Direction(double degrees) {
    return {std::cos(Radians(degrees)), std::sin(Radians(degrees))};
}

// Rotates a vector clockwise on screen by the given angle in degrees.
inline Vec2 Rotate(Vec2 v, double degrees) {
    const double c = std::cos(Radians(degrees));
    const double s = std::sin(Radians(degrees));
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

using Shape = std::function<double(Vec2)>;

inline Shape Circle(Vec2 centre, double radius) {
    return [=](Vec2 p) { return Length(p - centre) - radius; };
}

// Axis-aligned box from corner (x0, y0) to (x1, y1) with rounded corners.
inline Shape RoundedBox(double x0, double y0, double x1, double y1, double cornerRadius) {
    const Vec2 centre{(x0 + x1) / 2, (y0 + y1) / 2};
    const Vec2 half{(x1 - x0) / 2, (y1 - y0) / 2};
    const double r = std::min({cornerRadius, half.x, half.y});
    return [=](Vec2 p) {
        const Vec2 q{std::abs(p.x - centre.x) - half.x + r, std::abs(p.y - centre.y) - half.y + r};
        const Vec2 outside{std::max(q.x, 0.0), std::max(q.y, 0.0)};
        return Length(outside) + std::min(std::max(q.x, q.y), 0.0) - r;
    };
}

// Distance from p to the segment a-b.
inline double SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 pa = p - a;
    const Vec2 ba = b - a;
    const double len2 = Dot(ba, ba);
    const double h = len2 > 0 ? std::clamp(Dot(pa, ba) / len2, 0.0, 1.0) : 0.0;
    return Length(pa - ba * h);
}

// A stroke with round caps along the segment a-b.
inline Shape Capsule(Vec2 a, Vec2 b, double halfWidth) {
    return [=](Vec2 p) { return SegmentDistance(p, a, b) - halfWidth; };
}

// A stroke with round caps and joins along a polyline.
inline Shape Polyline(std::vector<Vec2> points, double halfWidth) {
    return [points = std::move(points), halfWidth](Vec2 p) {
        double d = 1e9;
        for (std::size_t i = 1; i < points.size(); ++i)
            d = std::min(d, SegmentDistance(p, points[i - 1], points[i]));
        return d - halfWidth;
    };
}

// A simple polygon (convex or not), exact distance.
inline Shape Polygon(std::vector<Vec2> v) {
    return [v = std::move(v)](Vec2 p) {
        double d = Dot(p - v[0], p - v[0]);
        double sign = 1.0;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const Vec2 e = v[j] - v[i];
            const Vec2 w = p - v[i];
            const Vec2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0, 1.0);
            d = std::min(d, Dot(b, b));
            const bool c1 = p.y >= v[i].y;
            const bool c2 = p.y < v[j].y;
            const bool c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
                sign = -sign;
        }
        return sign * std::sqrt(d);
    };
}

// A stroke with round caps along a circular arc from startDeg clockwise to endDeg.
inline Shape Arc(Vec2 centre, double radius, double startDeg, double endDeg, double halfWidth) {
    const double midDeg = (startDeg + endDeg) / 2;
    const double aperture = Radians((endDeg - startDeg) / 2);
    const Vec2 sc{std::sin(aperture), std::cos(aperture)};
    return [=](Vec2 p) {
        // Turn the arc so that its middle points along +y, then fold on the y axis.
        Vec2 q = Rotate(p - centre, 90.0 - midDeg);
        q.x = std::abs(q.x);
        const double d =
            (sc.y * q.x > sc.x * q.y) ? Length(q - sc * radius) : std::abs(Length(q) - radius);
        return d - halfWidth;
    };
}

inline Shape Union(Shape a, Shape b) {
    return [=](Vec2 p) { return std::min(a(p), b(p)); };
}

inline Shape Intersect(Shape a, Shape b) {
    return [=](Vec2 p) { return std::max(a(p), b(p)); };
}

inline Shape Subtract(Shape a, Shape b) {
    return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}

// Grows (positive amount) or shrinks a shape; also rounds its outer corners.
inline Shape Expand(Shape a, double amount) {
    return [=](Vec2 p) { return a(p) - amount; };
}

// Places a shape drawn around the origin, turned clockwise by degrees, at offset.
inline Shape Place(Shape a, Vec2 offset, double degrees) {
    return [=](Vec2 p) { return a(Rotate(p - offset, -degrees)); };
}

// Repeats a shape drawn around the +x axis at count equal angles around centre.
inline Shape AroundCentre(Shape a, Vec2 centre, int count) {
    const double sector = 2 * std::numbers::pi / count;
    return [=](Vec2 p) {
        const Vec2 q = p - centre;
        const double angle = std::atan2(q.y, q.x);
        const double folded = angle - sector * std::round(angle / sector);
        const double r = Length(q);
        return a({r * std::cos(folded), r * std::sin(folded)});
    };
}

} // namespace icongen

// Transform2D: an affine map of the plane, for drawing and layout.
//
// Holds the x axis, the y axis and the origin, so that
// xform(p) = x * p.x + y * p.y + origin. `a * b` applies b first, then a.
// Makers cover translation, rotation, scale, skew and mirror.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/base/rect2.h"
#include "platform/base/vec2.h"

struct Transform2D {
    Vec2 x{1.0f, 0.0f};
    Vec2 y{0.0f, 1.0f};
    Vec2 origin{0.0f, 0.0f};

    constexpr Transform2D() = default;
    constexpr Transform2D(Vec2 x_, Vec2 y_, Vec2 o) : x(x_), y(y_), origin(o) {}

    static constexpr Transform2D translation(Vec2 t) { return {{1, 0}, {0, 1}, t}; }
    static constexpr Transform2D scaling(Vec2 s) { return {{s.x, 0}, {0, s.y}, {}}; }
    static Transform2D rotation(float angle) {
        const float c = std::cos(angle), s = std::sin(angle);
        return {{c, s}, {-s, c}, {}};
    }
    // Shears: x moves by kx * y and y by ky * x (angles are tan-free factors).
    static constexpr Transform2D skew(float kx, float ky) { return {{1, ky}, {kx, 1}, {}}; }
    // Mirror left to right (mx) and/or top to bottom (my) about the origin.
    static constexpr Transform2D mirror(bool mx, bool my) {
        return {{mx ? -1.0f : 1.0f, 0}, {0, my ? -1.0f : 1.0f}, {}};
    }
    // Translation, rotation and scale in that order of reading: scale first.
    static Transform2D trs(Vec2 t, float angle, Vec2 s) {
        const float c = std::cos(angle), sn = std::sin(angle);
        return {{c * s.x, sn * s.x}, {-sn * s.y, c * s.y}, t};
    }

    constexpr Vec2 xform(Vec2 p) const { return x * p.x + y * p.y + origin; }
    constexpr Vec2 basis_xform(Vec2 v) const { return x * v.x + y * v.y; }
    constexpr Transform2D operator*(const Transform2D& o) const {
        return {basis_xform(o.x), basis_xform(o.y), xform(o.origin)};
    }
    constexpr bool operator==(const Transform2D&) const = default;
    constexpr float determinant() const { return x.x * y.y - x.y * y.x; }
    // The mean length scale, used to size strokes, feathers and glyphs.
    float scale_factor() const { return std::sqrt(std::fabs(determinant())); }
    Transform2D inverse() const {
        const float d = determinant();
        if (d == 0.0f) return {};
        const float inv = 1.0f / d;
        const Vec2 ix{y.y * inv, -x.y * inv};
        const Vec2 iy{-y.x * inv, x.x * inv};
        const Vec2 io = -(ix * origin.x + iy * origin.y);
        return {ix, iy, io};
    }
    Transform2D translated(Vec2 t) const { return *this * translation(t); }
    // The box of r's four mapped corners, its edges rounded to whole pixels.
    Rect2 xform_pixel_bounds(const Rect2& r) const {
        const Vec2 q[4] = {xform(r.position), xform(Vec2(r.end().x, r.position.y)), xform(r.end()),
                           xform(Vec2(r.position.x, r.end().y))};
        float x0 = q[0].x, y0 = q[0].y, x1 = q[0].x, y1 = q[0].y;
        for (const Vec2& v : q) {
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x),
            y1 = std::max(y1, v.y);
        }
        x0 = std::round(x0), y0 = std::round(y0), x1 = std::round(x1), y1 = std::round(y1);
        return Rect2(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
};

// Rect2: an axis-aligned rectangle (position of the top-left corner and size).
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/base/vec2.h"

// The size may be negative, since nothing here normalises it on construction; abs() does so on
// request.
struct Rect2 {
    Vec2 position;
    Vec2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    constexpr Vec2 end() const { return position + size; }
    // Left and top edges are inside, right and bottom are not, so rectangles side by side do not
    // both claim a shared edge. A zero or negative size contains no point.
    constexpr bool has_point(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    constexpr bool operator==(const Rect2&) const = default;
    constexpr Vec2 center() const { return position + size * 0.5f; }
    constexpr bool has_area() const { return size.x > 0.0f && size.y > 0.0f; }
    // The overlap of two rectangles; zero-sized when they do not meet.
    Rect2 intersection(const Rect2& o) const {
        const float x0 = std::max(position.x, o.position.x);
        const float y0 = std::max(position.y, o.position.y);
        const float x1 = std::min(position.x + size.x, o.position.x + o.size.x);
        const float y1 = std::min(position.y + size.y, o.position.y + o.size.y);
        // Rectangles that only touch count as not meeting.
        if (x1 <= x0 || y1 <= y0) return Rect2(x0, y0, 0.0f, 0.0f);
        return Rect2(x0, y0, x1 - x0, y1 - y0);
    }
    // Each side moves out by this amount. A negative one shrinks and can turn the size negative:
    // width 4 grown by -3 becomes -2.
    Rect2 grown(float by) const {
        return Rect2(position - Vec2(by, by), size + Vec2(2.0f * by, 2.0f * by));
    }
    // The same rectangle with a non-negative size.
    Rect2 abs() const {
        // x 10 with width -4 becomes x 6 with width 4.
        return Rect2(std::min(position.x, position.x + size.x),
                     std::min(position.y, position.y + size.y), std::fabs(size.x),
                     std::fabs(size.y));
    }
};

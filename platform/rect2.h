// Rect2: an axis-aligned rectangle (position of the top-left corner and size).
#pragma once

#include "platform/vec2.h"

struct Rect2 {
    Vec2 position;
    Vec2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    constexpr Vec2 end() const { return position + size; }
    // Half-open on both axes: the left and top edges are inside, the right and bottom are not.
    // From x 10 with width 5, 10 is in and 15 is out; a zero or negative size contains nothing.
    constexpr bool has_point(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    constexpr bool operator==(const Rect2&) const = default;
};

// StyleBox: the flat box drawn behind panels, cards, buttons, chips and badges.
//
// A fill with a whole-pixel radius per corner (radii that overrun a side are
// scaled down together to fit), content margins, a border of one colour and
// width on all four sides, and a soft shadow of a size (its blur extent),
// colour and offset. Drawn shadow first, then fill, then border, anti-aliased.
#pragma once

#include <array>

#include "platform/base/color.h"
#include "platform/base/transform2d.h"

struct StyleBox {
    enum Corner { TOP_LEFT, TOP_RIGHT, BOTTOM_RIGHT, BOTTOM_LEFT };
    enum Side { LEFT, TOP, RIGHT, BOTTOM };

    Color bg_color = Color(0.6f, 0.6f, 0.6f, 1.0f);
    std::array<int, 4> corner_radius = {0, 0, 0, 0};
    std::array<float, 4> content_margin = {0, 0, 0, 0};
    Color border_color = Color(0.8f, 0.8f, 0.8f, 1.0f);
    int border_width = 0;
    int shadow_size = 0;
    Color shadow_color = Color(0, 0, 0, 0.6f);
    Vec2 shadow_offset;
    bool anti_aliased = true;
    bool draw_center = true;

    void set_corner_radius_all(int r) { corner_radius = {r, r, r, r}; }
    void set_content_margin_all(float m) { content_margin = {m, m, m, m}; }
    // The corner radii as drawn in a box of this size: scaled down when two corners overrun a side.
    std::array<float, 4> fitted_radii(Vec2 size) const;
    // The least size: the content margins.
    Vec2 minimum_size() const {
        return Vec2(content_margin[LEFT] + content_margin[RIGHT],
                    content_margin[TOP] + content_margin[BOTTOM]);
    }
    // The rectangle inside the content margins of a box of this size, in the box's coordinates.
    Rect2 content_rect(Vec2 size) const {
        return Rect2(content_margin[LEFT], content_margin[TOP],
                     size.x - content_margin[LEFT] - content_margin[RIGHT],
                     size.y - content_margin[TOP] - content_margin[BOTTOM]);
    }
    bool operator==(const StyleBox&) const = default;
};

/*
 * Scales a box's corner radii by one common factor until the two corners along a side fit in its
 * length.
 */
#include "platform/draw/style_box.h"

#include <algorithm>

std::array<float, 4> StyleBox::fitted_radii(Vec2 size) const {
    std::array<float, 4> r;
    for (int i = 0; i < 4; ++i) r[size_t(i)] = float(std::max(0, corner_radius[size_t(i)]));
    float k = 1.0f;
    auto fit = [&](float a, float b, float side) {
        // Radii 30 and 30 on a side of 40 give k = 40 / 60, so both become 20.
        if (a + b > side && a + b > 0.0f) k = std::min(k, std::max(side, 0.0f) / (a + b));
    };
    fit(r[TOP_LEFT], r[TOP_RIGHT], size.x);
    fit(r[BOTTOM_LEFT], r[BOTTOM_RIGHT], size.x);
    fit(r[TOP_LEFT], r[BOTTOM_LEFT], size.y);
    fit(r[TOP_RIGHT], r[BOTTOM_RIGHT], size.y);
    for (float& v : r) v *= k;
    return r;
}

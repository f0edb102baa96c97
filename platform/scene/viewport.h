// Viewport: how the design area of 844 x 390 units maps onto the window.
//
// The design size is scaled to fit the window's limiting side and extended
// along the other ("expand"), so the viewport is never smaller than the design
// size in either direction and always fills the window. Units are converted to
// window pixels by multiplying by scale, from the window's top-left corner.
#pragma once

#include "platform/base/vec2.h"

struct Viewport {
    static constexpr float DESIGN_W = 844.0f;
    static constexpr float DESIGN_H = 390.0f;

    Vec2 window_px{DESIGN_W, DESIGN_H};
    // Window pixels per unit.
    float scale = 1.0f;
    // The visible area in units.
    Vec2 size{DESIGN_W, DESIGN_H};

    static Viewport fit(Vec2 window_px) {
        Viewport v;
        if (window_px.x <= 0 || window_px.y <= 0) return v;
        v.window_px = window_px;
        float sx = window_px.x / DESIGN_W;
        float sy = window_px.y / DESIGN_H;
        v.scale = sx < sy ? sx : sy;
        v.size = window_px / v.scale;
        return v;
    }
    Vec2 to_units(Vec2 px) const { return px / scale; }
    Vec2 to_pixels(Vec2 units) const { return units * scale; }
};

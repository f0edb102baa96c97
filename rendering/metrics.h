// Metrics: the proportions of the match screen.
//
// From the rectangle the board may occupy, `cell` computes the cell size, the
// top of the board, the handle strip under it and the line below which a touch
// grabs a column handle. The figure sizes for a cell height (`worker`, `ghost`),
// the handle proportions, the worker art's scale and the device pixels per unit
// of a control (`physical`) complete it. Static members only, no state.
#pragma once

#include <array>
#include <string_view>

#include "platform/base/rect2.h"
#include "platform/base/vec2.h"

class Control;

// The layout of the board in a rectangle; y values from the rectangle's top, in layout units.
struct CellMetrics {
    float cell_w = 0; // a whole number, at least 1
    float cell_h = 0;
    float top = 0;     // top of the first row
    float strip_h = 0; // height of the handle strip
    float strip_y = 0; // top of the strip, the bottom of the last row
    float touch_y = 0; // a touch at or below this grabs a column handle

    // The value under its key ("cell_w", "cell_h", "top", "strip_h", "strip_y", "touch_y"); 0
    // for any other key.
    float at(std::string_view key) const;
};

// A screen the layout is checked on; sizes and insets in layout units.
struct ScreenProfile {
    std::string_view name;
    Vec2 size;
    float left = 0;
    float right = 0;
    float bottom = 0;
    float scale = 1; // device pixels per layout unit
};

class Metrics {
  public:
    static constexpr float TOP_PAD = 8.0f;
    static constexpr float TOP_MARGIN = 0.25f;
    static constexpr float STRIP_MIN = 36.0f;
    static constexpr float TARGET = 56.0f;
    static constexpr float RATIO_MAX = 1.6f;
    static constexpr float WORKER = 1.2f;
    static constexpr float GHOST = 1.3f;
    static constexpr float WORKER_SRC = 356.0f;
    static constexpr float INK = 5.2f / 356.0f;
    static constexpr float GRIP_W = 0.58f;
    static constexpr float GRIP_MAX = 30.0f;
    static constexpr float GRIP_RATIO = 219.0f / 274.0f;
    static constexpr float SHAFT_RATIO = 83.0f / 274.0f;
    static constexpr float RIBBON = 0.5f;

    // The board of w x h cells in `rect`, of which `bottom_inset` at the bottom is unsafe;
    // `fit_all` when every column must fit inside the rectangle.
    static CellMetrics cell(const Rect2& rect, float bottom_inset, int w = 15, int h = 10,
                            bool fit_all = false);
    // Figure size for a cell height, outside the ghost look and in it.
    static float worker(float cell_h);
    static float ghost(float cell_h);
    // The share of the cell height added above the board, a whole number.
    static float margin(float cell_h);

    // Handle proportions from the cell width and the grip width.
    static float grip_w(float cell_w);
    static float grip_h(float grip_w) { return grip_w * GRIP_RATIO; }
    static float shaft_w(float grip_w) { return grip_w * SHAFT_RATIO; }
    static float ribbon(float grip_w) { return grip_w * RIBBON; }

    // Device pixels per layout unit of the screen showing `ctl` (1 outside a tree).
    static float physical(const Control& ctl);
    // The four screens the layout is checked on.
    static const std::array<ScreenProfile, 4>& screens();
};

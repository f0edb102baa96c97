/*
 * Splits the rectangle given to the board into cells, a top margin and a handle strip, and derives
 * figure and handle sizes from the cell. The cell height is settled first, because the width cap,
 * the margin and the strip position depend on it.
 */
#include "rendering/metrics.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/control.h"
#include "platform/scene/scene_tree.h"

float CellMetrics::at(std::string_view key) const {
    if (key == "cell_w") return cell_w;
    if (key == "cell_h") return cell_h;
    if (key == "top") return top;
    if (key == "strip_h") return strip_h;
    if (key == "strip_y") return strip_y;
    if (key == "touch_y") return touch_y;
    return 0.0f;
}

float Metrics::margin(float cell_h) {
    // std::round takes halves away from zero: 2.5 gives 3.
    return std::round(TOP_MARGIN * cell_h);
}

CellMetrics Metrics::cell(const Rect2& rect, float bottom_inset, int w, int h, bool fit_all) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    CellMetrics m;
    // With a height of 390, an inset of 21 and 10 rows, the strip is max(36, 35) = 36 and a cell
    // is (390 - 21 - 36 - 8) / 10 = 32.5 high.
    const float strip = std::max(STRIP_MIN, TARGET - bottom_inset);
    m.cell_h = std::max((rect.size.y - bottom_inset - strip - TOP_PAD) / float(h), 6.0f);
    const float full_width = 2.0f * rect.position.x + rect.size.x;
    // Without fit_all the two outer columns may overhang the rectangle; the full_width bound still
    // holds the board within the rectangle plus its left margin on both sides.
    const int inside = fit_all ? w : std::max(w - 2, 1);
    float cell_w = std::min({std::floor(rect.size.x / float(inside)),
                             std::floor(full_width / float(w)), std::floor(RATIO_MAX * m.cell_h)});
    // A rectangle too narrow for one unit per column still gets cells the board can divide by.
    m.cell_w = std::max(cell_w, 1.0f);
    const float top_margin = margin(m.cell_h);
    m.top = TOP_PAD + top_margin;
    m.strip_y = m.top + float(h) * m.cell_h;
    // The margin that lowers the board comes out of the strip, so the strip still ends at the
    // inset: 16 + 325 + 28 = 390 - 21.
    m.strip_h = strip - top_margin;
    m.touch_y = std::min(m.strip_y, rect.size.y - TARGET);
    return m;
}

float Metrics::worker(float cell_h) {
    // The cap takes over above a cell height of 40: at 50, 60 becomes 58.
    return std::min(WORKER * cell_h, cell_h + TOP_PAD);
}

float Metrics::ghost(float cell_h) {
    return std::min(GHOST * cell_h, cell_h + TOP_PAD + margin(cell_h));
}

float Metrics::grip_w(float cell_w) {
    return std::min(cell_w * GRIP_W, GRIP_MAX);
}

float Metrics::physical(const Control& ctl) {
    const float own = ctl.global_transform().x.length();
    const SceneTree* tree = ctl.get_tree();
    if (!tree) return own > 0.0f ? own : 1.0f;
    const float screen = tree->viewport().scale * tree->display().scale();
    const float result = screen * own;
    return result > 0.0f ? result : 1.0f;
}

const std::array<ScreenProfile, 4>& Metrics::screens() {
    static const std::array<ScreenProfile, 4> profiles{{
        {"iPhone 12", Vec2(844, 390), 47, 47, 21, 3.0f},
        {"Android 20:9", Vec2(866, 390), 0, 0, 0, 2.77f},
        {"iPhone SE 16:9", Vec2(844, 474), 0, 0, 0, 1.58f},
        {"iPad 4:3", Vec2(844, 586), 0, 0, 0, 2.8f},
    }};
    return profiles;
}

/*
 * Lays children out in a grid in two passes. _measure() turns the children's least sizes and
 * EXPAND flags into column widths and row heights, kept in mutable vectors, and get_minimum_size()
 * adds these up with the separations. sort_children() starts with that same call, widens the
 * vectors in place by the free space and then places the children, so each sort has to measure
 * afresh.
 */
#include "platform/gui/grid_container.h"

#include <algorithm>
#include <cmath>

GridContainer::GridContainer(int columns, std::string name)
    : Container(std::move(name)), _columns(std::max(1, columns)) {}

void GridContainer::set_columns(int columns) {
    columns = std::max(1, columns);
    if (columns == _columns) return;
    _columns = columns;
    update_minimum_size();
    queue_sort();
}

void GridContainer::set_separations(float h, float v) {
    _h_sep = h;
    _v_sep = v;
    update_minimum_size();
    queue_sort();
}

void GridContainer::_measure() const {
    const std::vector<Control*>& kids = layout_children();
    const size_t cols = size_t(_columns);
    // Rounds up so that a part-filled last row counts: 5 children in 2 columns give (5 + 1) / 2 =
    // 3 rows.
    const size_t rows = (kids.size() + cols - 1) / cols;
    // Fewer children than columns give fewer widths, so columns without a child take neither room
    // nor separation.
    _col_w.assign(std::min(cols, kids.size()), 0.0f);
    _col_x.assign(_col_w.size(), false);
    _row_h.assign(rows, 0.0f);
    _row_x.assign(rows, false);
    for (size_t i = 0; i < kids.size(); i++) {
        const size_t c = i % cols, r = i / cols;
        const Vec2 m = kids[i]->get_combined_minimum_size();
        _col_w[c] = std::max(_col_w[c], m.x);
        _row_h[r] = std::max(_row_h[r], m.y);
        if (kids[i]->h_size_flags() & EXPAND) _col_x[c] = true;
        if (kids[i]->v_size_flags() & EXPAND) _row_x[r] = true;
    }
}

Vec2 GridContainer::get_minimum_size() const {
    _measure();
    Vec2 m;
    for (float w : _col_w) m.x += w;
    for (float h : _row_h) m.y += h;
    if (_col_w.size() > 1) m.x += _h_sep * float(_col_w.size() - 1);
    if (_row_h.size() > 1) m.y += _v_sep * float(_row_h.size() - 1);
    return m;
}

void GridContainer::sort_children() {
    const Vec2 min = get_minimum_size(); // also measures
    const std::vector<Control*>& kids = layout_children();
    if (kids.empty()) return;
    auto spread = [](std::vector<float>& sizes, const std::vector<bool>& grow, float free) {
        const int n = int(std::count(grow.begin(), grow.end(), true));
        // Without free space the least sizes stand and the grid runs past its rectangle instead of
        // shrinking. Otherwise 30 free units turn two growing columns of 20 and 50 into 35 and 65.
        if (n == 0 || free <= 0.0f) return;
        for (size_t i = 0; i < sizes.size(); i++)
            if (grow[i]) sizes[i] += free / float(n);
    };
    spread(_col_w, _col_x, size().x - min.x);
    spread(_row_h, _row_x, size().y - min.y);
    const size_t cols = size_t(_columns);
    float y = 0.0f;
    for (size_t r = 0; r < _row_h.size(); r++) {
        float x = 0.0f;
        // Edges are rounded, not sizes, so rounding errors do not add up along the grid.
        const float y0 = std::round(y), y1 = std::round(y + _row_h[r]);
        for (size_t c = 0; c < _col_w.size(); c++) {
            const size_t i = r * cols + c;
            const float x0 = std::round(x), x1 = std::round(x + _col_w[c]);
            if (i < kids.size()) fit_child_in_rect(kids[i], Rect2(x0, y0, x1 - x0, y1 - y0));
            x += _col_w[c] + _h_sep;
        }
        y += _row_h[r] + _v_sep;
    }
}

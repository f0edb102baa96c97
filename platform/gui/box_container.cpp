/*
 * Measures and places the visible children along one axis; _vertical picks which coordinate is
 * main and which is cross, so one body serves rows and columns. Setters that change the measure
 * update the minimum size and queue a sort. The queued sort_children collects least sizes, shares
 * the free space by ratio, then places the cells in child order.
 */
#include "platform/gui/box_container.h"

#include <algorithm>
#include <cmath>

BoxContainer::BoxContainer(bool vertical, std::string name)
    : Container(std::move(name)), _vertical(vertical) {}

void BoxContainer::set_vertical(bool vertical) {
    if (vertical == _vertical) return;
    _vertical = vertical;
    update_minimum_size();
    queue_sort();
}

void BoxContainer::set_separation(float s) {
    if (s == _separation) return;
    _separation = s;
    update_minimum_size();
    queue_sort();
}

void BoxContainer::set_alignment(Alignment a) {
    _alignment = a;
    queue_sort();
}

Vec2 BoxContainer::get_minimum_size() const {
    float main = 0.0f, cross = 0.0f;
    const std::vector<Control*>& kids = layout_children();
    for (Control* c : kids) {
        const Vec2 m = c->get_combined_minimum_size();
        main += _vertical ? m.y : m.x;
        cross = std::max(cross, _vertical ? m.x : m.y);
    }
    // The test also guards the subtraction: size() is unsigned, so an empty list would wrap to a
    // huge count.
    if (kids.size() > 1) main += _separation * float(kids.size() - 1);
    return _vertical ? Vec2(cross, main) : Vec2(main, cross);
}

void BoxContainer::sort_children() {
    const std::vector<Control*>& kids = layout_children();
    if (kids.empty()) return;
    const float main = _vertical ? size().y : size().x;
    const float cross = _vertical ? size().x : size().y;
    _shares.assign(kids.size(), Share());
    float used = _separation * float(kids.size() - 1);
    float ratio_total = 0.0f, avail = 0.0f;
    for (size_t i = 0; i < kids.size(); i++) {
        const Vec2 m = kids[i]->get_combined_minimum_size();
        Share& s = _shares[i];
        s.min = _vertical ? m.y : m.x;
        s.size = s.min;
        used += s.min;
        const int flags = _vertical ? kids[i]->v_size_flags() : kids[i]->h_size_flags();
        if ((flags & EXPAND) && kids[i]->stretch_ratio() > 0.0f) {
            s.stretch = true;
            ratio_total += kids[i]->stretch_ratio();
            // A share replaces the least size instead of adding to it, so the stretching
            // children's least sizes go into the pot along with the free space.
            avail += s.min;
        }
    }
    const float free = std::max(0.0f, main - used);
    avail += free;
    // Read before the loop, which can take ratio_total down to zero; alignment then still stays
    // off.
    const bool stretching = ratio_total > 0.0f;
    // Share by ratio; a child below its least size leaves the share, which is redone.
    while (ratio_total > 0.0f) {
        bool fits = true;
        for (size_t i = 0; i < kids.size(); i++) {
            Share& s = _shares[i];
            if (!s.stretch) continue;
            // Example: main 100, no separation, ratios 1 and 1, least sizes 70 and 10. Shares of
            // 50 fail the first child, which keeps 70; the second pass gives the other 30.
            const float share = avail * kids[i]->stretch_ratio() / ratio_total;
            if (share < s.min) {
                s.stretch = false;
                s.size = s.min;
                ratio_total -= kids[i]->stretch_ratio();
                avail -= s.min;
                fits = false;
                break;
            }
            s.size = share;
        }
        if (fits) break;
    }
    float at = 0.0f;
    if (!stretching) {
        if (_alignment == Alignment::CENTER) at = std::floor(free / 2.0f);
        if (_alignment == Alignment::END) at = free;
    }
    for (size_t i = 0; i < kids.size(); i++) {
        // Edges are rounded from the running total, so sizes add up to the box exactly.
        const float from = std::round(at);
        at += _shares[i].size;
        // Three equal shares of 100 without separation give edges 0, 33, 67 and 100, so sizes 33,
        // 34 and 33.
        const float to = std::round(at);
        at += _separation;
        const Rect2 cell =
            _vertical ? Rect2(0, from, cross, to - from) : Rect2(from, 0, to - from, cross);
        fit_child_in_rect(kids[i], cell);
    }
}

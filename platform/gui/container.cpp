/*
 * Runs the layout cycle around a derived class's sort_children. Entering the tree or a new size
 * calls queue_sort, which queues the container once; _run_sort then places the children, redraws
 * and emits sort_children_done. Sorts walk layout_children and pass cells to fit_child_in_rect,
 * which applies each child's size flags.
 */
#include "platform/gui/container.h"

#include <algorithm>
#include <cmath>

Container::Container(std::string name) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::PASS);
}

void Container::queue_sort() {
    if (_sort_queued) return;
    _sort_queued = true;
    _queue_for_layout(this);
}

void Container::_run_sort() {
    // Cleared first, so a queue_sort made while sorting is queued again, not dropped.
    _sort_queued = false;
    sort_children();
    queue_redraw();
    sort_children_done.emit();
}

void Container::enter_tree() {
    Control::enter_tree();
    // Laid out afresh in the tree it entered.
    _sort_queued = false;
    // With the mark still set, this call would return at once.
    queue_sort();
}

void Container::size_changed() {
    queue_sort();
}

const std::vector<Control*>& Container::layout_children() const {
    // Each call refills the one buffer, so calling this again inside a loop over its result breaks
    // the iteration.
    _kids.clear();
    for (const auto& child : children()) {
        Control* c = dynamic_cast<Control*>(child.get());
        if (c && c->is_visible() && !c->is_queued_for_deletion()) _kids.push_back(c);
    }
    return _kids;
}

Vec2 Container::children_minimum_size() const {
    Vec2 m;
    for (Control* c : layout_children()) {
        const Vec2 k = c->get_combined_minimum_size();
        m = Vec2(std::max(m.x, k.x), std::max(m.y, k.y));
    }
    return m;
}

void Container::fit_child_in_rect(Control* child, const Rect2& rect) {
    if (!child) return;
    const Vec2 min = child->get_combined_minimum_size();
    Vec2 pos = rect.position, size = rect.size;
    auto axis = [](int flags, float start, float extent, float need, float& p, float& s) {
        // FILL wins over the shrink flags; with none of them the child sits at the start.
        if (flags & FILL) {
            p = start;
            s = extent;
        } else if (flags & SHRINK_CENTER) {
            s = need;
            // An extent of 101 and a need of 40 give an offset of 30.
            p = start + std::floor((extent - need) / 2.0f);
        } else if (flags & SHRINK_END) {
            s = need;
            p = start + extent - need;
        } else {
            s = need;
            p = start;
        }
    };
    axis(child->h_size_flags(), rect.position.x, rect.size.x, min.x, pos.x, size.x);
    axis(child->v_size_flags(), rect.position.y, rect.size.y, min.y, pos.y, size.y);
    child->_apply_rect(pos, size);
}

void Container::place_child(Control* child, Vec2 position, Vec2 size) {
    if (child) child->_apply_rect(position, size);
}

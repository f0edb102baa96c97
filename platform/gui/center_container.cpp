/*
 * Takes the largest child on each axis as its least size and centres every child separately, so
 * several children overlap.
 */
#include "platform/gui/center_container.h"

#include <algorithm>
#include <cmath>

CenterContainer::CenterContainer(std::string name) : Container(std::move(name)) {}

Vec2 CenterContainer::get_minimum_size() const {
    return children_minimum_size();
}

void CenterContainer::sort_children() {
    for (Control* c : layout_children()) {
        const Vec2 m = c->get_combined_minimum_size();
        // A child larger than the area gets a negative offset.
        const Vec2 at(std::floor((size().x - m.x) / 2.0f), std::floor((size().y - m.y) / 2.0f));
        fit_child_in_rect(c, Rect2(at, m));
    }
}

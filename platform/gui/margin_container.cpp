/*
 * Insets stacked children by four margins. The same margins are added to the least size and taken
 * off the rectangle in sort_children(), so both have to stay in step; the setters ask for a new
 * measuring and a new sort.
 */
#include "platform/gui/margin_container.h"

#include <algorithm>

MarginContainer::MarginContainer(std::string name) : Container(std::move(name)) {}

void MarginContainer::set_margin(int side, float value) {
    // Checked before the cast, which would turn a negative side into a huge index.
    if (side < 0 || side > 3) return;
    _margins[size_t(side)] = value;
    update_minimum_size();
    queue_sort();
}

void MarginContainer::set_margin_all(float value) {
    _margins = {value, value, value, value};
    update_minimum_size();
    queue_sort();
}

Vec2 MarginContainer::get_minimum_size() const {
    return children_minimum_size() + Vec2(_margins[SIDE_LEFT] + _margins[SIDE_RIGHT],
                                          _margins[SIDE_TOP] + _margins[SIDE_BOTTOM]);
}

void MarginContainer::sort_children() {
    const Rect2 inner(_margins[SIDE_LEFT], _margins[SIDE_TOP],
                      size().x - _margins[SIDE_LEFT] - _margins[SIDE_RIGHT],
                      size().y - _margins[SIDE_TOP] - _margins[SIDE_BOTTOM]);
    for (Control* c : layout_children()) fit_child_in_rect(c, inner);
}

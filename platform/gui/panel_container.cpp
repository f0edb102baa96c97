/*
 * Draws a style box over the container's full area and fits the children into its content
 * rectangle. One StyleBox drives the drawing, the least size and the layout, so a style change
 * requests all three.
 */
#include "platform/gui/panel_container.h"

#include <algorithm>

PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) {
    set_mouse_filter(MouseFilter::STOP);
    _style.bg_color = Color::hex(0xFFF3DF);
    _style.set_corner_radius_all(12);
}

void PanelContainer::set_style(const StyleBox& style) {
    _style = style;
    queue_redraw();
    update_minimum_size();
    queue_sort();
}

// The requests are made once per call, so fetch the reference again for each later change.
StyleBox& PanelContainer::edit_style() {
    queue_redraw();
    update_minimum_size();
    queue_sort();
    return _style;
}

Vec2 PanelContainer::get_minimum_size() const {
    return children_minimum_size() + _style.minimum_size();
}

void PanelContainer::sort_children() {
    const Rect2 inner = _style.content_rect(size());
    for (Control* c : layout_children()) fit_child_in_rect(c, inner);
}

void PanelContainer::draw(Canvas& canvas) {
    canvas.style_box(_style, Rect2(Vec2(), size()));
}

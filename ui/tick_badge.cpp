/*
 * Redraws on a colour change and sizes the disc from the current rectangle.
 */
#include "ui/tick_badge.h"

#include <algorithm>

UI::TickBadge::TickBadge() : Control("TickBadge") {
    set_mouse_filter(MouseFilter::IGNORE);
}

void UI::TickBadge::set_color(Color c) {
    _color = c;
    queue_redraw();
}

void UI::TickBadge::draw(Canvas& canvas) {
    const float r = std::min(size().x, size().y) * 0.5f;
    // An empty rectangle draws nothing.
    if (r <= 0.0f) return;
    draw_tick(canvas, size() * 0.5f, r, _color, 2.0f, PANEL);
}

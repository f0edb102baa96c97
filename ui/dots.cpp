/*
 * Draws dashes across whatever width the layout gives the control, which ignores the mouse.
 */
#include "ui/dots.h"

#include <algorithm>

UI::Dots::Dots() : Control("Dots") {
    set_mouse_filter(MouseFilter::IGNORE);
    set_custom_minimum_size(Vec2(0, 4));
}

void UI::Dots::draw(Canvas& canvas) {
    const float w = size().x;
    for (float x = 0; x < w; x += 10.0f)
        canvas.line(Vec2(x, 2), Vec2(std::min(x + 5.0f, w), 2), LINE, 2.0f, false);
}

/*
 * Paints the control's whole area in a stored colour; changing it queues a redraw.
 */
#include "platform/gui/color_rect.h"

ColorRect::ColorRect(Color color, std::string name) : Control(std::move(name)), _color(color) {}

void ColorRect::set_color(Color c) {
    _color = c;
    queue_redraw();
}

void ColorRect::draw(Canvas& canvas) {
    canvas.rect(Rect2(Vec2(), size()), _color, true, 1.0f, false);
}

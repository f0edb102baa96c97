/*
 * Keeps one flag, which picks the track colour and the knob's place at the next draw.
 */
#include "ui/switch.h"

UI::Switch::Switch() : Control("Switch") {
    set_mouse_filter(MouseFilter::IGNORE);
}

void UI::Switch::set_on(bool v) {
    _on = v;
    queue_redraw();
}

void UI::Switch::draw(Canvas& canvas) {
    canvas.style_box(box(_on ? GREEN : PANEL2, 16.0f, LINE, 1, Pad{0, 0, 0, 0}),
                     Rect2(Vec2(), SIZE));
    // 52 - 36 = 16, so both ends leave 4 around the knob.
    canvas.circle(Vec2(_on ? 36.0f : 16.0f, 16.0f), KNOB_R, Color::white());
}

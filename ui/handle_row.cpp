/*
 * Draws a centred pill while the grabber is on, and accepts each pointer event before passing it
 * to the callback, even when no callback is set.
 */
#include "ui/handle_row.h"

#include "ui/ui.h"

HandleRow::HandleRow() : Control("Handle") {}

void HandleRow::set_grabber(bool on) {
    _grabber = on;
    queue_redraw();
}

void HandleRow::draw(Canvas& canvas) {
    if (!_grabber) return;
    canvas.style_box(UI::box(UI::KRAFT, 3, Color::transparent(), 0, UI::Pad{0, 0, 0, 0}),
                     Rect2((size().x - 40.0f) * 0.5f, 7, 40, 5));
}

void HandleRow::gui_input(const InputEvent& event) {
    if (!event.is_pointer()) return;
    accept_event();
    if (on_pointer) on_pointer(event);
}

/*
 * Compares the sheet's panel with the keyboard's top edge on each frame and moves the panel
 * directly, with the sheet held weakly so that a destroyed one just stops the work.
 */
#include "ui/keyboard_lift.h"

#include <algorithm>

#include "platform/device/display.h"
#include "platform/device/keyboard.h"
#include "platform/scene/scene_tree.h"
#include "ui/sheet.h"

KeyboardLift::KeyboardLift() : Control("KeyboardLift") {
    set_mouse_filter(MouseFilter::IGNORE);
}

float KeyboardLift::keyboard_units(float keyboard_px, float viewport_h, float window_h) {
    if (keyboard_px <= 0.0f || window_h <= 0.0f) return 0.0f;
    return keyboard_px * viewport_h / window_h;
}

void KeyboardLift::enter_tree() {
    Control::enter_tree();
    set_process(true);
}

void KeyboardLift::process(double) {
    Sheet* s = sheet.get();
    SceneTree* tree = get_tree();
    if (!s || !tree || !s->is_visible() || s->is_closing()) return;
    const Vec2 vs = UI::viewport_size(*s);
    const Keyboard& keyboard = tree->keyboard();
    const float px =
        keyboard.has_virtual_keyboard() && keyboard.is_shown() ? keyboard.height() : 0.0f;
    const float kb = keyboard_units(px, vs.y, tree->display().window_size().y);
    Control* panel = s->panel;
    if (kb <= 0.0f) {
        // _lifted records that this control moved the panel, so a panel it never touched is not
        // pulled to the rest position.
        if (_lifted) {
            _lifted = false;
            panel->set_position(Vec2(panel->position().x, s->rest_y()));
        }
        return;
    }
    // With a viewport 800 high, a keyboard of 300 and a panel of 400, top is 100. A panel of 600
    // would give -100 and stops at 8.
    const float top = std::max(8.0f, vs.y - kb - panel->size().y);
    if (panel->position().y > top) {
        panel->set_position(Vec2(panel->position().x, top));
        _lifted = true;
    }
}

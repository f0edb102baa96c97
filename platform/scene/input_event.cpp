/*
 * Builds each kind of event from a default InputEvent and sets only the fields that kind uses, so
 * the others keep the header's defaults. Global position and wheel factor are set by none of these
 * functions and keep their defaults unless filled in on the returned event.
 */
#include "platform/scene/input_event.h"

InputEvent InputEvent::touch(int index, Vec2 pos, bool pressed, bool cancelled) {
    InputEvent e;
    e.kind = InputKind::TOUCH;
    e.index = index;
    e.position = pos;
    e.pressed = pressed;
    e.cancelled = cancelled;
    return e;
}

InputEvent InputEvent::drag(int index, Vec2 pos, Vec2 relative) {
    InputEvent e;
    e.kind = InputKind::DRAG;
    e.index = index;
    e.position = pos;
    e.relative = relative;
    // A drag counts as held down, yet is_press does not take it for a new press because it tests
    // for TOUCH.
    e.pressed = true;
    return e;
}

InputEvent InputEvent::mouse_button(MouseButton b, Vec2 pos, bool pressed, int mask) {
    InputEvent e;
    e.kind = InputKind::MOUSE_BUTTON;
    e.button = b;
    e.position = pos;
    e.pressed = pressed;
    e.button_mask = mask;
    return e;
}

InputEvent InputEvent::mouse_motion(Vec2 pos, Vec2 relative, int mask) {
    InputEvent e;
    e.kind = InputKind::MOUSE_MOTION;
    e.position = pos;
    e.relative = relative;
    e.button_mask = mask;
    return e;
}

InputEvent InputEvent::key(int code, bool pressed, bool echo, int modifiers) {
    InputEvent e;
    e.kind = InputKind::KEY;
    e.keycode = code;
    e.pressed = pressed;
    e.echo = echo;
    e.modifiers = modifiers;
    return e;
}

InputEvent InputEvent::text_input(const std::string& text) {
    InputEvent e;
    e.kind = InputKind::TEXT;
    e.text = text;
    return e;
}

InputEvent InputEvent::text_editing(const std::string& text, int cursor) {
    InputEvent e;
    e.kind = InputKind::TEXT_EDITING;
    e.text = text;
    // The index field carries the cursor for this kind. A negative cursor becomes 0: -1 gives 0,
    // while 3 stays 3.
    e.index = cursor < 0 ? 0 : cursor;
    return e;
}

InputEvent InputEvent::back() {
    InputEvent e;
    e.kind = InputKind::BACK;
    e.pressed = true;
    return e;
}

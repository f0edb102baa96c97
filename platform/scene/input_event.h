// InputEvent: one input event in design units, as the tree dispatches it.
//
// One physical action gives one stream: a finger gives TOUCH and DRAG events,
// never the mouse events SDL makes up from it. Positions are in viewport units.
// Key codes are SDL's values (printable keys are their lowercase character), so
// game code compares them with the Key constants without seeing SDL.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/vec2.h"

enum class InputKind {
    TOUCH,        // a finger pressed or released (pressed, index, position, cancelled)
    DRAG,         // a finger moved (index, position, relative)
    MOUSE_BUTTON, // button pressed or released, wheel steps (button, pressed, position)
    MOUSE_MOTION, // pointer moved (position, relative, button_mask)
    KEY,          // key pressed or released (keycode, pressed, echo, modifiers)
    TEXT,         // text typed (text, UTF-8)
    TEXT_EDITING, // an input method's text being composed (text, index: the cursor in it)
    BACK,         // the system's back request (the phone's back button)
};

enum class MouseButton { NONE = 0, LEFT = 1, MIDDLE = 2, RIGHT = 3, WHEEL_UP = 4, WHEEL_DOWN = 5 };

// Bits of InputEvent::button_mask.
constexpr int MOUSE_MASK_LEFT = 1;
constexpr int MOUSE_MASK_MIDDLE = 2;
constexpr int MOUSE_MASK_RIGHT = 4;

// Key codes (equal to SDL's keycodes).
struct Key {
    static constexpr int UNKNOWN = 0;
    static constexpr int BACKSPACE = 8;
    static constexpr int TAB = 9;
    static constexpr int ENTER = 13;
    static constexpr int ESCAPE = 27;
    static constexpr int SPACE = 32;
    static constexpr int DELETE = 127;
    static constexpr int RIGHT = (1 << 30) | 79;
    static constexpr int LEFT = (1 << 30) | 80;
    static constexpr int DOWN = (1 << 30) | 81;
    static constexpr int UP = (1 << 30) | 82;
    static constexpr int HOME = (1 << 30) | 74;
    static constexpr int END = (1 << 30) | 77;
    static constexpr int KP_ENTER = (1 << 30) | 88;
    static constexpr int AC_BACK = (1 << 30) | 270;
    // Letters and digits are their ASCII code: 'a', '0'.
};

// Bits of InputEvent::modifiers.
constexpr int KEY_MOD_SHIFT = 1;
constexpr int KEY_MOD_CTRL = 2;
constexpr int KEY_MOD_ALT = 4;
constexpr int KEY_MOD_META = 8;

struct InputEvent {
    InputKind kind = InputKind::KEY;
    bool pressed = false;
    // TOUCH / DRAG: the finger's index (0 for the first finger down).
    int index = 0;
    // TOUCH release ended by the system, not by lifting the finger.
    bool cancelled = false;
    // Pointer events: where the pointer is in the receiver's units (a control's own
    // rectangle), and in the viewport's design units whoever receives it.
    Vec2 position;
    Vec2 global_position;
    Vec2 relative;
    MouseButton button = MouseButton::NONE;
    int button_mask = 0;
    // Wheel steps of a wheel button event.
    float factor = 1.0f;
    int keycode = Key::UNKNOWN;
    bool echo = false;
    int modifiers = 0;
    std::string text;

    bool is_pointer() const {
        return kind == InputKind::TOUCH || kind == InputKind::DRAG ||
               kind == InputKind::MOUSE_BUTTON || kind == InputKind::MOUSE_MOTION;
    }
    // A press of the pointer: a finger down or the left button down.
    bool is_press() const {
        return (kind == InputKind::TOUCH && pressed) ||
               (kind == InputKind::MOUSE_BUTTON && pressed && button == MouseButton::LEFT);
    }
    bool is_key_press(int code) const {
        return kind == InputKind::KEY && pressed && !echo && keycode == code;
    }

    static InputEvent touch(int index, Vec2 pos, bool pressed, bool cancelled = false);
    static InputEvent drag(int index, Vec2 pos, Vec2 relative);
    static InputEvent mouse_button(MouseButton b, Vec2 pos, bool pressed, int mask = 0);
    static InputEvent mouse_motion(Vec2 pos, Vec2 relative, int mask);
    static InputEvent key(int code, bool pressed, bool echo = false, int modifiers = 0);
    static InputEvent text_input(const std::string& text);
    // The composition so far (empty when it ended) and the cursor in it, in code points.
    static InputEvent text_editing(const std::string& text, int cursor);
    static InputEvent back();
};

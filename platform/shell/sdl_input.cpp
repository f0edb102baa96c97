/*
 * Translates SDL events into input events and notices for the scene tree, one event per call.
 * Positions go through the tree's current viewport, which is fetched anew each time. Two pieces of
 * state last between calls: the fingers now down, with their index and last position, and the mask
 * of held mouse buttons. A finger is entered on its down event and removed on its up event or when
 * the app loses focus or goes to the background; finger events without an entry are dropped.
 */
#include "platform/shell/sdl_input.h"

#include <SDL.h>

#include "platform/scene/scene_tree.h"

// Key codes are passed on as SDL gives them, with no table between, so the two sets of constants
// must agree. A mismatch stops the build here.
static_assert(Key::ESCAPE == SDLK_ESCAPE && Key::RIGHT == SDLK_RIGHT && Key::LEFT == SDLK_LEFT &&
              Key::UP == SDLK_UP && Key::DOWN == SDLK_DOWN && Key::HOME == SDLK_HOME &&
              Key::END == SDLK_END && Key::ENTER == SDLK_RETURN && Key::KP_ENTER == SDLK_KP_ENTER &&
              Key::BACKSPACE == SDLK_BACKSPACE && Key::DELETE == SDLK_DELETE &&
              Key::TAB == SDLK_TAB && Key::SPACE == SDLK_SPACE && Key::AC_BACK == SDLK_AC_BACK);

namespace {
// Each SDL mask covers the left and the right key, so either one sets the flag. Lock keys such as
// Caps Lock are left out.
int modifiers_of(uint16_t mod) {
    int m = 0;
    if (mod & KMOD_SHIFT) m |= KEY_MOD_SHIFT;
    if (mod & KMOD_CTRL) m |= KEY_MOD_CTRL;
    if (mod & KMOD_ALT) m |= KEY_MOD_ALT;
    if (mod & KMOD_GUI) m |= KEY_MOD_META;
    return m;
}

MouseButton button_of(uint8_t b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return MouseButton::LEFT;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::MIDDLE;
    case SDL_BUTTON_RIGHT:
        return MouseButton::RIGHT;
    // Extra buttons become NONE, which handle drops before they touch the mask.
    default:
        return MouseButton::NONE;
    }
}

int mask_of(MouseButton b) {
    switch (b) {
    case MouseButton::LEFT:
        return MOUSE_MASK_LEFT;
    case MouseButton::MIDDLE:
        return MOUSE_MASK_MIDDLE;
    case MouseButton::RIGHT:
        return MOUSE_MASK_RIGHT;
    // NONE and the wheel directions have no bit, as they can't be held.
    default:
        return 0;
    }
}
} // namespace

// Returns the index of a known finger. For an unknown one it gives -1, or with `create` enters it
// under the lowest free index.
int SdlInput::_finger_index(int64_t id, bool create) {
    for (const Finger& f : _fingers)
        if (f.id == id) return f.index;
    if (!create) return -1;
    int index = 0;
    // Tries 0, 1, 2 and so on until no finger holds the number. With 0 and 2 in use, 0 is taken, 1
    // is free and the loop ends with 1.
    for (bool taken = true; taken; index += taken ? 1 : 0) {
        taken = false;
        for (const Finger& f : _fingers)
            if (f.index == index) taken = true;
    }
    _fingers.push_back({id, index, {}});
    return index;
}

void SdlInput::_release_finger(int64_t id) {
    for (size_t i = 0; i < _fingers.size(); i++)
        if (_fingers[i].id == id) {
            // Leaving at once matters, as the erase shifts the elements; an id is entered only
            // once, so there is no second match.
            _fingers.erase(_fingers.begin() + static_cast<long>(i));
            return;
        }
}

// Ends each finger at its last known position. With the list cleared, a late up or motion event
// for one of them finds no entry and is ignored, so no finger is released twice.
void SdlInput::_cancel_fingers(SceneTree& tree) {
    for (const Finger& f : _fingers)
        tree.push_input(InputEvent::touch(f.index, f.last, false, true));
    _fingers.clear();
}

bool SdlInput::handle(const SDL_Event& ev, SceneTree& tree) {
    Viewport vp = tree.viewport();
    switch (ev.type) {
    case SDL_QUIT:
        return false;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        // Touches made up from the mouse: the mouse events carry that action already.
        if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        // SDL gives finger positions as fractions of the window: 0.5 across a window 844 wide is
        // pixel 422.
        Vec2 px(ev.tfinger.x * vp.window_px.x, ev.tfinger.y * vp.window_px.y);
        Vec2 pos = vp.to_units(px);
        int64_t id = static_cast<int64_t>(ev.tfinger.fingerId);
        if (ev.type == SDL_FINGERDOWN) {
            // A second down event for a finger already entered keeps its index.
            int index = _finger_index(id, true);
            // The down position is the start from which the first drag is measured.
            for (Finger& f : _fingers)
                if (f.id == id) f.last = pos;
            tree.push_input(InputEvent::touch(index, pos, true));
        } else if (ev.type == SDL_FINGERUP) {
            int index = _finger_index(id, false);
            if (index < 0) break;
            // The index was read before the entry goes; from here on it is free for the next
            // finger.
            _release_finger(id);
            tree.push_input(InputEvent::touch(index, pos, false));
        } else {
            int index = _finger_index(id, false);
            if (index < 0) break;
            Vec2 rel;
            for (Finger& f : _fingers)
                if (f.id == id) {
                    // The step since the finger's previous event, in viewport units, so the steps
                    // of a drag add up to the whole path.
                    rel = pos - f.last;
                    f.last = pos;
                }
            tree.push_input(InputEvent::drag(index, pos, rel));
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (ev.button.which == SDL_TOUCH_MOUSEID) break;
        MouseButton b = button_of(ev.button.button);
        if (b == MouseButton::NONE) break;
        // The mask is changed before the event is made: a press includes its own button and a
        // release no longer does. Pressing right while left is held reports both.
        bool down = ev.type == SDL_MOUSEBUTTONDOWN;
        if (down)
            _mouse_mask |= mask_of(b);
        else
            _mouse_mask &= ~mask_of(b);
        Vec2 pos =
            vp.to_units(Vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
        tree.push_input(InputEvent::mouse_button(b, pos, down, _mouse_mask));
        break;
    }
    case SDL_MOUSEMOTION: {
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        Vec2 pos =
            vp.to_units(Vec2(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
        // A movement is a difference between two points, so it needs only the scale.
        Vec2 rel =
            Vec2(static_cast<float>(ev.motion.xrel), static_cast<float>(ev.motion.yrel)) / vp.scale;
        tree.push_input(InputEvent::mouse_motion(pos, rel, _mouse_mask));
        break;
    }
    case SDL_MOUSEWHEEL: {
        // Purely sideways scrolling has y == 0 and is dropped, so y is never zero below.
        if (ev.wheel.which == SDL_TOUCH_MOUSEID || ev.wheel.y == 0) break;
        int mx = 0, my = 0;
        // The position is taken from SDL's current mouse state instead of the wheel event.
        SDL_GetMouseState(&mx, &my);
        Vec2 pos = vp.to_units(Vec2(static_cast<float>(mx), static_cast<float>(my)));
        // Flipped means the system reports the direction reversed; negating gives the same sign on
        // all systems.
        int y = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        MouseButton b = y > 0 ? MouseButton::WHEEL_UP : MouseButton::WHEEL_DOWN;
        // The wheel is reported as a button pressed and released at once, with the number of steps
        // in factor: y = -3 gives WHEEL_DOWN with factor 3. The mask holds only the buttons really
        // held.
        InputEvent press = InputEvent::mouse_button(b, pos, true, _mouse_mask);
        press.factor = static_cast<float>(y > 0 ? y : -y);
        tree.push_input(press);
        InputEvent release = press;
        release.pressed = false;
        tree.push_input(release);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int code = ev.key.keysym.sym;
        bool down = ev.type == SDL_KEYDOWN;
        if (code == SDLK_AC_BACK) {
            // One request per press: repeats and the key's release are swallowed and never arrive
            // as key events.
            if (down && !ev.key.repeat) tree.push_input(InputEvent::back());
            break;
        }
        tree.push_input(
            InputEvent::key(code, down, ev.key.repeat != 0, modifiers_of(ev.key.keysym.mod)));
        break;
    }
    case SDL_TEXTEDITING:
        tree.push_input(InputEvent::text_editing(ev.edit.text, ev.edit.start));
        break;
    case SDL_TEXTEDITING_EXT:
        // A composition longer than the short event holds.
        tree.push_input(
            InputEvent::text_editing(ev.editExt.text ? ev.editExt.text : "", ev.editExt.start));
        // SDL leaves this text to the receiver to free, so it is released once the event has been
        // built from it.
        SDL_free(ev.editExt.text);
        break;
    case SDL_TEXTINPUT:
        tree.push_input(InputEvent::text_input(ev.text.text));
        break;
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            tree.focus_entered.emit();
        else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // The cancelled touches are pushed before the notice goes out, here and when the app
            // goes to the background.
            _cancel_fingers(tree);
            tree.focus_exited.emit();
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        _cancel_fingers(tree);
        tree.app_paused.emit();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        tree.app_resumed.emit();
        break;
    default:
        break;
    }
    // Dropped and unknown events count as handled; only SDL_QUIT gives false.
    return true;
}

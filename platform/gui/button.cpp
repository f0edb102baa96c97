/*
 * Turns pointer and key events into a held state and signals, and draws the style and text that
 * match. gui_input sends presses to _down and releases to _up; the flags they set, with the
 * toggled, disabled and hover states, feed draw_state, which draw reads. Setters that alter the
 * text's layout also drop the line cache, which measuring and drawing share.
 */
#include "platform/gui/button.h"

#include <algorithm>
#include <cmath>

#include "platform/text/text_lines.h"

namespace {
const Color INK = Color::hex(0x3B2A1E);
const Color MUTED = Color::hex(0x7A604B);
const Color FACE = Color::hex(0xF3DDB8);
const Color LINE = Color::hex(0xE0C49A);

bool is_release(const InputEvent& e) {
    return (e.kind == InputKind::TOUCH && !e.pressed) ||
           (e.kind == InputKind::MOUSE_BUTTON && !e.pressed && e.button == MouseButton::LEFT);
}

// The slot of a state in the style and colour tables; a value out of range takes the nearest.
size_t slot(Button::State s) {
    return size_t(std::clamp(int(s), 0, Button::STATE_COUNT - 1));
}
} // namespace

Button::Button(std::string text, std::string name)
    : Control(std::move(name)), _text(std::move(text)), _font(Font::fallback()) {
    set_focus_mode(FocusMode::ALL);
    StyleBox face;
    face.bg_color = FACE;
    face.set_corner_radius_all(18);
    face.border_color = LINE;
    face.border_width = 1;
    face.content_margin = {16, 6, 16, 6};
    _styles.fill(face);
    _styles[PRESSED].bg_color = FACE.darkened(0.12f);
    // Until this slot is edited, style() answers with the current PRESSED style. The first edit
    // starts from this copy, not from a PRESSED style changed later.
    _styles[HOVER_PRESSED] = _styles[PRESSED];
    _styles[HOVER].bg_color = FACE.lightened(0.25f);
    // This style is drawn over the state's own one, so its centre stays empty to let the face
    // show.
    _styles[FOCUS].draw_center = false;
    _styles[FOCUS].border_color = Color::hex(0x3B5BDB);
    _styles[FOCUS].border_width = 2;
    _colors.fill(INK);
    _colors[DISABLED] = MUTED;
}

void Button::set_text(const std::string& text) {
    if (text == _text) return;
    _text = text;
    // Marks the cache stale: -2 matches neither a content width nor the -1 that get_minimum_size
    // passes for text without a width, so the next _lines call lays out again.
    _line_cache_width = -2.0f;
    queue_redraw();
    update_minimum_size();
}

void Button::set_font(std::shared_ptr<Font> font) {
    // Null selects the fallback font, because measuring and drawing dereference _font without a
    // check.
    _font = font ? std::move(font) : Font::fallback();
    _line_cache_width = -2.0f;
    queue_redraw();
    update_minimum_size();
}

void Button::set_font_size(int size) {
    _font_size = std::max(1, size);
    _line_cache_width = -2.0f;
    queue_redraw();
    update_minimum_size();
}

void Button::set_text_align(HAlign a) {
    _align = a;
    queue_redraw();
}

void Button::set_autowrap(bool on) {
    if (on == _autowrap) return;
    _autowrap = on;
    _line_cache_width = -2.0f;
    queue_redraw();
    update_minimum_size();
}

const std::vector<std::string>& Button::_lines(float inner_width) const {
    // One width is cached at a time. Asking for another width replaces the lines, so a returned
    // reference shows the new contents after such a call.
    if (_line_cache_width != inner_width) {
        TextLines::Rules rules;
        rules.wrap = true;
        _line_cache = TextLines::layout(*_font, _text, inner_width, _font_size, rules);
        _line_cache_width = inner_width;
    }
    return _line_cache;
}

void Button::size_changed() {
    // Height for width: a new width may change the number of lines.
    if (_autowrap && size().x != _measured_width) {
        // Remembering the width keeps a resize that changes only the height from measuring again.
        _measured_width = size().x;
        update_minimum_size();
    }
}

void Button::set_ellipsis(bool on) {
    if (on == _ellipsis) return;
    _ellipsis = on;
    queue_redraw();
    update_minimum_size();
}

const StyleBox& Button::style(State s) const {
    if (s == HOVER_PRESSED && !_hover_pressed_set) return _styles[PRESSED];
    return _styles[slot(s)];
}

void Button::set_style(State s, const StyleBox& style) {
    edit_style(s) = style;
}

StyleBox& Button::edit_style(State s) {
    const size_t i = slot(s);
    // From here on style() no longer falls back to PRESSED, even if the caller leaves the returned
    // style as it is.
    if (i == HOVER_PRESSED) _hover_pressed_set = true;
    queue_redraw();
    update_minimum_size();
    return _styles[i];
}

Color Button::text_color(State s) const {
    return _colors[slot(s)];
}

void Button::set_text_color(State s, Color c) {
    _colors[slot(s)] = c;
    queue_redraw();
}

void Button::set_disabled(bool disabled) {
    if (disabled == _disabled) return;
    _disabled = disabled;
    queue_redraw();
    // Hosted children (an icon, a price) often draw themselves by the button's state.
    for (const auto& child : children())
        if (auto* item = dynamic_cast<CanvasItem*>(child.get())) item->queue_redraw();
}

void Button::set_pressed(bool on, bool emit) {
    if (on == _pressed) return;
    _pressed = on;
    queue_redraw();
    // Emitted last, so handlers see the new state and no member is touched after they have run.
    if (emit) toggled.emit(on);
}

Button::State Button::draw_state() const {
    if (_disabled) return DISABLED;
    const bool holding = _held && _inside;
    // In toggle mode a hold previews the result of the release: a button that is toggled on looks
    // up while held, one that is off looks down. Sliding out restores the old look. FOCUS is never
    // returned, since draw adds it on top.
    const bool down = _toggle ? (_pressed != holding) : holding;
    if (down) return is_hovered() ? HOVER_PRESSED : PRESSED;
    return is_hovered() ? HOVER : NORMAL;
}

Vec2 Button::get_minimum_size() const {
    // The margins come from NORMAL whatever the state, so hovering or pressing does not change the
    // least size.
    const Vec2 m = _styles[NORMAL].minimum_size();
    if (_autowrap && !_text.empty()) {
        // Whole words: at least the widest; as many lines as the width it has gives.
        const float word = TextLines::widest_word(*_font, _text, _font_size);
        // Before it has a width, measured as the hard lines (as a wrapped Label).
        const float have = size().x > 0.0f ? size().x : custom_minimum_size().x;
        // With margins of 32 and a widest word of 50, a width of 100 wraps at 68, while a width of
        // 60 would leave 28 and so wraps at 50.
        const float inner = have > 0.0f ? std::max(word, have - m.x) : -1.0f;
        const float lines = float(_lines(inner).size());
        return Vec2(std::ceil(m.x + word), std::ceil(m.y + lines * _font->line_height(_font_size)));
    }
    Vec2 text = _text.empty() ? Vec2() : _font->string_size(_text, _font_size);
    if (_ellipsis && !_text.empty()) text.x = _font->string_width("…", _font_size);
    return Vec2(std::ceil(m.x + text.x), std::ceil(m.y + text.y));
}

void Button::_down() {
    _held = true;
    _inside = true;
    queue_redraw();
    if (!_disabled) button_down.emit();
}

void Button::_up(bool activate) {
    // Cleared before any signal, so a handler that asks is_held or draw_state finds the button
    // released.
    _held = false;
    _inside = false;
    queue_redraw();
    // Handlers may delete the button, so this handle is tested after button_up and again after the
    // toggle, before members are used. _disabled is read after button_up too, so a handler that
    // disables the button stops the activation.
    Weak<Node> alive = Node::weak();
    button_up.emit();
    if (!alive || _disabled || !activate) return;
    // The toggle comes first, so handlers of `pressed` already read the new is_pressed value.
    if (_toggle) set_pressed(!_pressed);
    if (alive) pressed.emit();
}

void Button::gui_input(const InputEvent& e) {
    if (e.is_press()) {
        accept_event();
        _down();
        return;
    }
    if (is_release(e)) {
        // A release whose press was not taken here is left unaccepted.
        if (!_held) return;
        accept_event();
        _up(!e.cancelled && has_point(e.position));
        return;
    }
    if (_held && (e.kind == InputKind::DRAG || e.kind == InputKind::MOUSE_MOTION)) {
        accept_event();
        const bool inside = has_point(e.position);
        // Moves during a hold are all accepted, but only crossing the edge changes the look and
        // needs a redraw.
        if (inside != _inside) {
            _inside = inside;
            queue_redraw();
        }
        return;
    }
    if (e.kind == InputKind::KEY && !e.echo &&
        (e.keycode == Key::SPACE || e.keycode == Key::ENTER)) {
        accept_event();
        // Testing _held keeps a key pressed during a pointer hold from emitting a second
        // button_down. A key has no position, so its release activates without a has_point test.
        if (e.pressed && !_held)
            _down();
        else if (!e.pressed && _held)
            _up(true);
    }
}

void Button::hover_changed(bool hovered) {
    (void)hovered;
    queue_redraw();
}

void Button::draw(Canvas& canvas) {
    const State s = draw_state();
    const Rect2 r(Vec2(), size());
    canvas.style_box(style(s), r);
    if (has_focus() && s != DISABLED) canvas.style_box(style(FOCUS), r);
    if (_text.empty()) return;
    Color c = _colors[s];
    // The focus text colour replaces only the NORMAL one; hovered and pressed buttons keep their
    // own colours.
    if (s == NORMAL && has_focus()) c = _colors[FOCUS];
    const Rect2 inner = style(s).content_rect(size());
    const float line = _font->line_height(_font_size);
    if (_autowrap) {
        // Held at 1 or more, so a content box squeezed to nothing never passes a negative width,
        // which measuring uses for text without a width.
        const std::vector<std::string>& ls = _lines(std::max(inner.size.x, 1.0f));
        const float block = float(ls.size()) * line;
        // Two lines of 10 in a content height of 40 start 10 below its top. A block taller than
        // the box gives a negative offset and sticks out equally above and below.
        const float top = std::round(inner.position.y + (inner.size.y - block) / 2.0f);
        for (size_t i = 0; i < ls.size(); i++)
            canvas.string(_font,
                          Vec2(inner.position.x,
                               top + float(i) * line + std::round(_font->ascent(_font_size))),
                          ls[i], _font_size, c, _align, inner.size.x);
        return;
    }
    const float baseline =
        std::round(inner.position.y + (inner.size.y - line) / 2.0f + _font->ascent(_font_size));
    const std::string shown = _ellipsis ? _font->ellipsize(_text, inner.size.x, _font_size) : _text;
    canvas.string(_font, Vec2(inner.position.x, baseline), shown, _font_size, c, _align,
                  inner.size.x);
}

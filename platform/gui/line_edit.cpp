/*
 * Edits one line of text held as code points in _cps, with _text as its UTF-8 copy for drawing,
 * signals and the keyboard. gui_input() turns presses, drags, typed text and keys into caret moves
 * and edits. Edits by the user change _cps first and then call _changed(), which rebuilds _text,
 * clamps the positions and emits the signal. A composition stays apart in _composing until it is
 * committed. draw() also settles the horizontal scroll, which gui_input() uses to turn pointer
 * positions into columns.
 */
#include "platform/gui/line_edit.h"

#include <algorithm>
#include <cmath>

#include "platform/base/utf8.h"
#include "platform/scene/scene_tree.h"

namespace {
// Caret width in units.
constexpr float CARET_W = 2.0f;

// True for a lifted touch or a released left button; releases of other mouse buttons do not count.
bool is_release(const InputEvent& e) {
    return (e.kind == InputKind::TOUCH && !e.pressed) ||
           (e.kind == InputKind::MOUSE_BUTTON && !e.pressed && e.button == MouseButton::LEFT);
}
} // namespace

LineEdit::LineEdit(std::string text, std::string name)
    : Control(std::move(name)), _font(Font::fallback()) {
    set_focus_mode(FocusMode::ALL);
    StyleBox box;
    box.bg_color = Color::hex(0xF3DDB8);
    box.set_corner_radius_all(18);
    box.border_color = Color::hex(0xE0C49A);
    box.border_width = 2;
    box.content_margin = {14, 6, 14, 6};
    _styles[NORMAL] = box;
    _styles[READ_ONLY] = box;
    // The focus style changes colours alone and keeps the margins and border width, so gaining the
    // focus does not resize the box's content.
    box.bg_color = Color::white();
    box.border_color = Color::hex(0xD9A86C);
    _styles[FOCUS] = box;
    set_text(text);
}

// Must run after each change to _cps: it rebuilds _text and pulls the caret and both selection
// ends back inside a text that may have become shorter.
void LineEdit::_sync_text() {
    _text = Utf8::encode(_cps);
    _caret = std::clamp(_caret, 0, length());
    _sel_from = std::clamp(_sel_from, 0, length());
    _sel_to = std::clamp(_sel_to, 0, length());
    queue_redraw();
}

void LineEdit::set_text(const std::string& text) {
    Utf8::decode_into(text, _cps);
    if (_max_length > 0 && length() > _max_length) _cps.resize(size_t(_max_length));
    _caret = length();
    _sel_from = _sel_to = 0;
    _sync_text();
}

void LineEdit::set_placeholder(const std::string& p) {
    _placeholder = p;
    queue_redraw();
}

void LineEdit::set_max_length(int n) {
    _max_length = std::max(0, n);
    // A cut made here emits no text_changed, as with set_text().
    if (_max_length > 0 && length() > _max_length) {
        _cps.resize(size_t(_max_length));
        _sync_text();
    }
}

void LineEdit::set_editable(bool on) {
    _editable = on;
    queue_redraw();
}

void LineEdit::set_caret_column(int column) {
    _caret = std::clamp(column, 0, length());
    queue_redraw();
}

std::string LineEdit::selected_text() const {
    return Utf8::encode(_cps, size_t(selection_from()), size_t(selection_to() - selection_from()));
}

// The ends may come in either order and are stored as given: _sel_from is the anchor and _sel_to
// the moving end, where the caret goes. Readers that need them in order use selection_from() and
// selection_to().
void LineEdit::select(int from, int to) {
    _sel_from = std::clamp(from, 0, length());
    _sel_to = std::clamp(to, 0, length());
    _caret = _sel_to;
    queue_redraw();
}

void LineEdit::select_all() {
    select(0, length());
}

void LineEdit::deselect() {
    _sel_from = _sel_to = _caret;
    queue_redraw();
}

void LineEdit::_changed() {
    // Comes before the signal so that handlers read the new text and valid positions.
    _sync_text();
    text_changed.emit(_text);
}

// Changes the code points but leaves _text stale, so a caller has to finish with _changed().
void LineEdit::_erase_selection() {
    if (!has_selection()) return;
    const int a = selection_from(), b = selection_to();
    _cps.erase(_cps.begin() + a, _cps.begin() + b);
    _caret = a;
    _sel_from = _sel_to = a;
}

void LineEdit::insert_text_at_caret(const std::string& text) {
    std::vector<uint32_t> add = Utf8::decode(text);
    // Control characters are dropped, line breaks and tabs among them, so inserted text stays on
    // one line.
    add.erase(
        std::remove_if(add.begin(), add.end(), [](uint32_t cp) { return cp < 0x20 || cp == 0x7F; }),
        add.end());
    // Remembered now because _erase_selection() clears the selection, and the later test needs to
    // know whether something was removed.
    const bool had_selection = has_selection();
    if (add.empty() && !had_selection) return;
    _erase_selection();
    if (_max_length > 0) {
        // Room is counted after the selection is gone. With a limit of 5, "abcd" has room for 1
        // more code point; with "bc" selected, 2 remain and there is room for 3.
        const int room = std::max(0, _max_length - length());
        if (int(add.size()) > room) add.resize(size_t(room));
    }
    // A full field that had no selection is unchanged, so no signal is sent. If a selection was
    // erased, that alone is a change and the code goes on.
    if (add.empty() && !had_selection) return;
    _cps.insert(_cps.begin() + _caret, add.begin(), add.end());
    _caret += int(add.size());
    _sel_from = _sel_to = _caret;
    _changed();
}

// Returns whether something was removed and leaves _changed() to the caller. A selection goes as a
// whole, whichever key was pressed.
bool LineEdit::_edit_delete(bool forward) {
    if (has_selection()) {
        _erase_selection();
        return true;
    }
    if (forward) {
        if (_caret >= length()) return false;
        _cps.erase(_cps.begin() + _caret);
    } else {
        if (_caret <= 0) return false;
        _cps.erase(_cps.begin() + _caret - 1);
        _caret--;
    }
    _sel_from = _sel_to = _caret;
    return true;
}

void LineEdit::_move_caret(int to, bool extend) {
    // Clamping here lets callers pass the caret plus or minus one at either end of the text.
    to = std::clamp(to, 0, length());
    if (extend) {
        // The anchor is set when a selection starts and kept while it grows. From caret 3, two
        // extending steps to the left give _sel_from 3 and _sel_to 1.
        if (!has_selection()) _sel_from = _caret;
        _sel_to = to;
    } else {
        _sel_from = _sel_to = to;
    }
    _caret = to;
    queue_redraw();
}

void LineEdit::set_font(std::shared_ptr<Font> font) {
    _font = font ? std::move(font) : Font::fallback();
    queue_redraw();
    update_minimum_size();
}

void LineEdit::set_font_size(int size) {
    _font_size = std::max(1, size);
    queue_redraw();
    update_minimum_size();
}

void LineEdit::set_colors(Color text, Color placeholder, Color caret, Color selection) {
    _color = text;
    _placeholder_color = placeholder;
    _caret_color = caret;
    _selection_color = selection;
    queue_redraw();
}

void LineEdit::set_style(StyleState s, const StyleBox& style) {
    _styles[size_t(s)] = style;
    queue_redraw();
    update_minimum_size();
}

Vec2 LineEdit::get_minimum_size() const {
    Vec2 m;
    // Takes the largest need over all styles, so a change of state does not change the least size.
    // The width adds four font sizes, 68 units at size 17.
    for (const StyleBox& s : _styles) {
        const Vec2 k = s.minimum_size();
        m = Vec2(std::max(m.x, k.x), std::max(m.y, k.y));
    }
    return Vec2(std::ceil(m.x + float(_font_size) * 4.0f),
                std::ceil(m.y + _font->line_height(_font_size)));
}

Rect2 LineEdit::_inner() const {
    // Uses the NORMAL margins in each state, so the text does not shift when the focus or
    // editability changes.
    return _styles[NORMAL].content_rect(size());
}

float LineEdit::_x_of(int column) const {
    if (column <= 0) return 0.0f;
    // Measures the whole prefix as one string, as draw() does, so that caret and text agree.
    return _font->string_width(Utf8::encode(_cps, 0, size_t(column)), _font_size);
}

int LineEdit::_column_at(float x) const {
    int best = 0;
    float best_d = std::fabs(x);
    for (int i = 1; i <= length(); i++) {
        const float d = std::fabs(_x_of(i) - x);
        // The strict comparison gives a tie to the lower column. With column edges at 0, 10 and
        // 20, x = 15 gives column 1 and x = 16 gives column 2.
        if (d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

KeyboardRequest LineEdit::keyboard_request() const {
    KeyboardRequest r;
    r.kind = _kind;
    r.text = _text;
    if (SceneTree* tree = get_tree()) {
        const Viewport vp = tree->viewport();
        const Rect2 g = global_rect();
        r.rect = Rect2(vp.to_pixels(g.position), vp.to_pixels(g.size));
    }
    r.max_length = _max_length;
    r.selection_from = selection_from();
    r.selection_to = selection_to();
    return r;
}

void LineEdit::focus_changed(bool focused) {
    SceneTree* tree = get_tree();
    if (focused) {
        // Lets gui_input() recognise a press that arrives in the same frame as the focus.
        _focus_frame = tree ? tree->frame_count() : 0;
        // Comes before the keyboard is shown, so that the request carries the new selection.
        if (_select_all_on_focus) select_all();
        if (tree && _vk && _editable) tree->keyboard().show(keyboard_request());
    } else {
        // A value no frame count reaches in practice, so a later press is not taken for the one
        // that gave the focus.
        _focus_frame = UINT64_MAX;
        _selecting = false;
        _composing.clear();
        deselect();
        if (tree && tree->keyboard().is_shown()) tree->keyboard().hide();
    }
    queue_redraw();
}

void LineEdit::gui_input(const InputEvent& e) {
    // Pointer events are handled before the focus test further down; composition, text and keys
    // need the focus.
    if (e.is_press()) {
        accept_event();
        SceneTree* tree = get_tree();
        // The press that gave the focus keeps the select-all of the focus.
        const bool focusing = tree && tree->frame_count() == _focus_frame;
        // Leaving here also means that this press starts no drag selection that would replace the
        // selected text.
        if (focusing && _select_all_on_focus) return;
        // Converts from field to text coordinates: a press at 40 with the content starting at 14
        // and a scroll of 100 is at 126 in the text.
        const int col = _column_at(e.position.x - _inner().position.x + _scroll_x);
        const bool extend = (e.modifiers & KEY_MOD_SHIFT) != 0;
        _move_caret(col, extend);
        // Dragging selects with the mouse only; a touch just places the caret.
        _selecting = e.kind == InputKind::MOUSE_BUTTON;
        return;
    }
    if (is_release(e)) {
        _selecting = false;
        accept_event();
        return;
    }
    if (_selecting && e.kind == InputKind::MOUSE_MOTION && (e.button_mask & MOUSE_MASK_LEFT)) {
        _move_caret(_column_at(e.position.x - _inner().position.x + _scroll_x), true);
        accept_event();
        return;
    }
    if (!has_focus()) return;
    if (e.kind == InputKind::TEXT_EDITING) {
        accept_event();
        if (!_editable) return;
        // Each event carries the whole composition, so the old one is replaced, not added to.
        _composing.clear();
        for (uint32_t cp : Utf8::decode(e.text))
            if (cp >= 0x20 && cp != 0x7F) Utf8::append(_composing, cp);
        // Counted after control characters were dropped, so the cursor cannot point past what is
        // kept.
        _composing_cursor = std::clamp(e.index, 0, int(Utf8::count(_composing)));
        queue_redraw();
        return;
    }
    if (e.kind == InputKind::TEXT) {
        accept_event();
        // The method commits its composition as typed text.
        _composing.clear();
        queue_redraw();
        // The composition is already cleared, so a text_changed handler does not see the word both
        // composed and typed. A read-only field takes the event but drops the text.
        if (_editable) insert_text_at_caret(e.text);
        return;
    }
    if (!_composing.empty() && e.kind == InputKind::KEY) {
        // The input method is using the keys (Enter picks its word, Backspace edits it).
        accept_event();
        return;
    }
    if (e.kind != InputKind::KEY || !e.pressed) {
        // Releases of other keys are consumed, while those of Escape and AC_BACK pass on, as their
        // presses do in the default case below.
        if (e.kind == InputKind::KEY && e.keycode != Key::ESCAPE && e.keycode != Key::AC_BACK)
            accept_event();
        return;
    }
    const bool shift = (e.modifiers & KEY_MOD_SHIFT) != 0;
    const bool ctrl = (e.modifiers & (KEY_MOD_CTRL | KEY_MOD_META)) != 0;
    switch (e.keycode) {
    case Key::BACKSPACE:
    case Key::DELETE:
        // The key is consumed even when nothing could be deleted, but the signal is sent only
        // after a real change.
        if (_editable && _edit_delete(e.keycode == Key::DELETE)) _changed();
        break;
    case Key::LEFT:
        // Without Shift a selection collapses to its edge instead of moving one step: with 2 to 5
        // selected, Left goes to 2 and Right to 5.
        _move_caret(!shift && has_selection() ? selection_from() : _caret - 1, shift);
        break;
    case Key::RIGHT:
        _move_caret(!shift && has_selection() ? selection_to() : _caret + 1, shift);
        break;
    case Key::HOME:
        _move_caret(0, shift);
        break;
    case Key::END:
        _move_caret(length(), shift);
        break;
    case Key::ENTER:
    case Key::KP_ENTER:
        // A held Enter repeats as echo events, which must not submit again.
        if (!e.echo) text_submitted.emit(_text);
        break;
    default:
        if (ctrl && e.keycode == 'a') {
            select_all();
            break;
        }
        // Keys the field has no use for go on to unhandled input.
        return;
    }
    accept_event();
}

void LineEdit::draw(Canvas& canvas) {
    const StyleState st = !_editable ? READ_ONLY : has_focus() ? FOCUS : NORMAL;
    canvas.style_box(_styles[st], Rect2(Vec2(), size()));
    const Rect2 in = _inner();
    // A composition is shown at the caret, the caret at its cursor.
    const bool composing = !_composing.empty();
    float cx = _x_of(_caret), under_from = 0.0f, under_to = 0.0f, total = 0.0f;
    std::string composed;
    if (composing) {
        const std::string before = Utf8::encode(_cps, 0, size_t(_caret));
        const std::vector<uint32_t> comp = Utf8::decode(_composing);
        // The underline runs from the caret to the end of the composition, both measured from the
        // start of the text.
        under_from = cx;
        under_to = _font->string_width(before + _composing, _font_size);
        cx = _font->string_width(before + Utf8::encode(comp, 0, size_t(_composing_cursor)),
                                 _font_size);
        composed = before + _composing + Utf8::encode(_cps, size_t(_caret));
        total = _font->string_width(composed, _font_size);
    } else {
        total = _x_of(length());
    }
    // Keep the caret in view.
    if (cx - _scroll_x > in.size.x - CARET_W) _scroll_x = cx - in.size.x + CARET_W;
    if (cx < _scroll_x) _scroll_x = cx;
    // Text that fits goes back to the start, for instance after a deletion; otherwise an old
    // scroll would leave its beginning hidden.
    if (total <= in.size.x - CARET_W) _scroll_x = 0.0f;
    const float line = _font->line_height(_font_size);
    const float top = std::round(in.position.y + (in.size.y - line) / 2.0f);
    const float baseline = top + std::round(_font->ascent(_font_size));
    const float x0 = in.position.x - _scroll_x;
    canvas.push_clip(Rect2(in.position.x, 0, in.size.x, size().y));
    // Drawn before the text so that the glyphs lie on top. It is left out during a composition,
    // which shifts the text after the caret away from the measured columns.
    if (has_selection() && !composing) {
        const float a = _x_of(selection_from()), b = _x_of(selection_to());
        canvas.rect(Rect2(x0 + a, top, b - a, line), _selection_color);
    }
    if (composing) {
        canvas.string(_font, Vec2(x0, baseline), composed, _font_size, _color);
        // The underline grows with the font but is at least 1 unit thick: size 17 gives 1, size 28
        // gives 2.
        const float thick = std::max(1.0f, std::round(float(_font_size) / 14.0f));
        canvas.rect(Rect2(x0 + under_from, baseline + thick + 1.0f, under_to - under_from, thick),
                    _color, true, 1.0f, false);
    } else if (_cps.empty()) {
        if (!_placeholder.empty())
            canvas.string(_font, Vec2(in.position.x, baseline), _placeholder, _font_size,
                          _placeholder_color);
    } else {
        canvas.string(_font, Vec2(x0, baseline), _text, _font_size, _color);
    }
    if (has_focus() && _editable)
        canvas.rect(Rect2(std::round(x0 + cx), top, CARET_W, line), _caret_color, true, 1.0f,
                    false);
    canvas.pop_clip();
}

/*
 * Lays text out into lines and draws them. The lines are cached for one width: lines() lays them
 * out again when the width differs, and setters that affect the layout go through _changed(),
 * which drops the cache. Setters that affect the look alone just ask for a redraw. With smart
 * wrapping the least height depends on the width, so size_changed() asks for a new measuring when
 * the width changes.
 */
#include "platform/gui/label.h"

#include <algorithm>
#include <cmath>

#include "platform/base/utf8.h"
#include "platform/text/text_lines.h"

Label::Label(std::string text, std::string name)
    : Control(std::move(name)), _text(std::move(text)), _font(Font::fallback()) {
    set_mouse_filter(MouseFilter::IGNORE);
}

void Label::_changed() {
    // Marks the cached lines as stale. A setter that affects line breaking and skips this would
    // leave the old lines on screen until the width changes.
    _lines_width = -1.0f;
    queue_redraw();
    update_minimum_size();
}

void Label::set_text(const std::string& text) {
    if (text == _text) return;
    _text = text;
    _changed();
}

void Label::set_font(std::shared_ptr<Font> font) {
    _font = font ? std::move(font) : Font::fallback();
    _changed();
}

void Label::set_font_size(int size) {
    if (size == _font_size) return;
    _font_size = std::max(1, size);
    _changed();
}

void Label::set_font_color(Color c) {
    _color = c;
    queue_redraw();
}

void Label::set_outline(int size, Color color) {
    _outline = std::max(0, size);
    _outline_color = color;
    queue_redraw();
}

void Label::set_h_align(HAlign a) {
    _h_align = a;
    queue_redraw();
}

void Label::set_v_align(VAlign a) {
    _v_align = a;
    queue_redraw();
}

void Label::set_wrap(Wrap w) {
    if (w == _wrap) return;
    _wrap = w;
    _changed();
}

void Label::set_ellipsis(bool on) {
    if (on == _ellipsis) return;
    _ellipsis = on;
    _changed();
}

void Label::set_line_spacing(float s) {
    if (s == _line_spacing) return;
    _line_spacing = s;
    _changed();
}

void Label::set_max_lines_visible(int n) {
    // Zero and negative counts all become -1, no limit.
    n = n > 0 ? n : -1;
    if (n == _max_lines) return;
    _max_lines = n;
    _changed();
}

void Label::set_visible_characters(int n) {
    // Lines are laid out from the whole text whatever this count is, so revealing text bit by bit
    // does not move words between lines.
    _visible = n < 0 ? -1 : n;
    queue_redraw();
}

int Label::get_total_character_count() const {
    return int(Utf8::count(_text));
}

float Label::_line_step() const {
    return _font->line_height(_font_size) + _line_spacing;
}

std::vector<std::string> Label::_lines_for(float width) const {
    TextLines::Rules rules;
    rules.wrap = _wrap == Wrap::SMART;
    rules.ellipsis = _ellipsis;
    rules.max_lines = _max_lines;
    return TextLines::layout(*_font, _text, width, _font_size, rules);
}

const std::vector<std::string>& Label::lines() const {
    if (_lines_width != size().x) {
        _lines = _lines_for(size().x);
        _lines_width = size().x;
    }
    return _lines;
}

Vec2 Label::get_minimum_size() const {
    // Wrapped text is measured at the width it has, or at its least width before it has one.
    float width = 0.0f;
    if (_wrap == Wrap::SMART) width = size().x > 0.0f ? size().x : custom_minimum_size().x;
    // Laid out apart from the cache in lines(), since the width measured here can differ from the
    // current one.
    const std::vector<std::string> lines = _lines_for(_wrap == Wrap::SMART ? width : -1.0f);
    // The last line has no spacing below it: 3 lines of height 20 with spacing 4 give 3 * 24 - 4 =
    // 68.
    const float h = float(lines.size()) * _line_step() - _line_spacing;
    float w = 0.0f;
    if (_ellipsis)
        w = _font->string_width("…", _font_size);
    else if (_wrap == Wrap::NONE)
        for (const std::string& l : lines) w = std::max(w, _font->string_width(l, _font_size));
    return Vec2(std::ceil(w), std::ceil(std::max(h, 0.0f)));
}

void Label::size_changed() {
    // Height for width: a new width may change the least height.
    if (_wrap == Wrap::SMART && size().x != _measured_width) {
        // Stored before the request, so a resize that changes the height alone, or one that comes
        // back with the same width, does not ask again.
        _measured_width = size().x;
        update_minimum_size();
    }
}

void Label::draw(Canvas& canvas) {
    const std::vector<std::string>& ls = lines();
    const float step = _line_step();
    const float block = float(ls.size()) * step - _line_spacing;
    float top = 0.0f;
    if (_v_align == VAlign::CENTER) top = std::floor((size().y - block) / 2.0f);
    if (_v_align == VAlign::BOTTOM) top = size().y - block;
    const float ascent = _font->ascent(_font_size);
    // Code points still to show. With 7 visible and lines of 5 and 4, the first line draws 5, the
    // second 2, and the loop then stops.
    int left = _visible;
    for (size_t i = 0; i < ls.size(); i++) {
        if (_visible >= 0 && left <= 0) break;
        const int n = int(Utf8::count(ls[i]));
        const float baseline = std::round(top + float(i) * step + ascent);
        canvas.string(_font, Vec2(0, baseline), ls[i], _font_size, _color, _h_align, size().x,
                      _outline, _outline_color, _visible >= 0 ? std::min(left, n) : -1);
        if (_visible >= 0) left -= n;
    }
}

/*
 * Draws a star sticker and sizes its words to fit inside it. The constructor fixes the minimum
 * side with `side_for`; at draw time the real size gives the inner circle, and `fit_size` picks
 * the type for it. `outline` refills one shared point buffer for the shadow, edge and face in
 * turn, so each polygon is drawn before the next is computed.
 */
#include "match/rosette.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/text/font.h"
#include "ui/ui.h"

Rosette::Rosette(const std::string& words)
    : Control("Rosette"), _words(words), _font(UI::font("bold")) {
    set_mouse_filter(MouseFilter::IGNORE);
    const float side = _font ? side_for(*_font, _words) : PX;
    set_custom_minimum_size(Vec2(side, side));
    _pts.reserve(size_t(2 * POINTS));
}

float Rosette::side_for(const Font& font, const std::string& words) {
    const Vec2 text = font.string_size(words, UI::T_XS - 2);
    const float hw = (text.x + 8) / 2;
    const float hh = text.y / 2;
    const float r = std::sqrt(hw * hw + hh * hh);
    // Half the text's diagonal plus the notch and a margin of 3: a line of 60 by 16 gives r =
    // 34.9, hence a side of 86.
    return std::clamp(std::ceil(2 * (r + BITE + 3)), PX, MAX_SIDE);
}

int Rosette::fit_size(const Font& font, float r) const {
    for (int size = UI::T_XS; size > MIN_TYPE; size--) {
        const Vec2 text = font.string_size(_words, size);
        const float half_h = text.y / 2;
        // Width of the circle at the line's top edge, less 6: radius 34 and height 16 leave 60. A
        // line taller than the circle gives -6 and never fits.
        const float chord = 2 * std::sqrt(std::max(r * r - half_h * half_h, 0.0f)) - 6;
        if (text.x <= chord) return size;
    }
    return MIN_TYPE;
}

float Rosette::inner_radius() const {
    return std::min(size().x, size().y) / 2 - BITE - 3;
}

void Rosette::outline(Vec2 c, float r, std::vector<Vec2>& out) {
    out.clear();
    const int n = 2 * POINTS;
    for (int i = 0; i < n; i++) {
        const float a =
            2 * std::numbers::pi_v<float> * float(i) / float(n) - std::numbers::pi_v<float> / 2;
        const float radius = i % 2 == 0 ? r : r - BITE;
        out.emplace_back(c.x + radius * std::cos(a), c.y + radius * std::sin(a));
    }
}

void Rosette::draw(Canvas& canvas) {
    const Vec2 c = size() / 2;
    const float r = std::min(size().x, size().y) / 2;
    outline(c + Vec2(0, 2), r, _pts);
    canvas.polygon(_pts, Color(0, 0, 0, 0.18f));
    outline(c, r, _pts);
    canvas.polygon(_pts, UI::CHEESE_EDGE);
    outline(c, r - 2, _pts);
    canvas.polygon(_pts, UI::CHEESE);
    const float inner = inner_radius();
    canvas.arc(c, inner, 0, 2 * std::numbers::pi_v<float>, 48, UI::CHEESE.lightened(0.3f), 1.5f,
               true);
    if (!_font || _words.empty()) return;
    // Refits only when the circle changes.
    if (_size_for != inner) {
        _size = fit_size(*_font, inner);
        _size_for = inner;
    }
    const Vec2 text = _font->string_size(_words, _size);
    const Vec2 base(c.x - text.x / 2, c.y - text.y / 2 + _font->ascent(_size));
    canvas.string(_font, base, _words, _size, UI::INK);
}

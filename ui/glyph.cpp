/*
 * Draws an icon by matching its kind against a chain of names and issuing canvas calls for the
 * shapes of that one. On each draw, Glyph builds a short-lived Pen from its rectangle's centre,
 * half of px and the colour of the moment, then hands both kind and Pen to draw_kind. The Pen
 * turns unit coordinates into pixels, so a shape is written once for every size. The setters store
 * a value and queue a redraw, since nothing drawn is kept between draws.
 */
#include "ui/glyph.h"

#include <cmath>
#include <numbers>

#include "platform/gui/button.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Draws in units of r about the centre; widths stay pixels.
class Pen {
  public:
    Pen(Canvas& canvas, Vec2 centre, float r, Color color)
        : _canvas(canvas), _c(centre), _r(r), _color(color) {}

    // Maps a point from units to pixels; y grows downwards. With r = 11, the point (1, 0.7) lands
    // 11 px right of the centre and 7.7 px below it.
    Vec2 at(Vec2 p) const { return _c + p * _r; }
    float r() const { return _r; }

    void fill(std::initializer_list<Vec2> pts) {
        _pts.clear();
        for (Vec2 p : pts) _pts.push_back(at(p));
        _canvas.polygon(_pts, _color);
    }
    // For outlines built at run time, which an initializer list cannot hold. The points are still
    // in units.
    void fill_units(const std::vector<Vec2>& pts, Color color) {
        _pts.clear();
        for (Vec2 p : pts) _pts.push_back(at(p));
        _canvas.polygon(_pts, color);
    }
    void stroke(std::initializer_list<Vec2> pts, float w) {
        _pts.clear();
        for (Vec2 p : pts) _pts.push_back(at(p));
        _canvas.polyline(_pts, _color, w, true, LineJoin::ROUND, LineCap::ROUND);
    }
    // Takes points already in pixels, unlike stroke; passing them through at() again would scale
    // them twice.
    void stroke_px(Vec2 a, Vec2 b, float w) { _canvas.line(a, b, _color, w, true, LineCap::ROUND); }
    // Centre and radius are in units, angles in radians, w in pixels. As y grows downwards, PI to
    // 2 * PI runs from the left over the top to the right, which gives the upper half circle.
    void arc(Vec2 centre, float radius, float from, float to, int points, float w) {
        _canvas.arc(at(centre), radius * _r, from, to, points, _color, w, true);
    }
    // Filled rectangles and discs are not anti-aliased.
    void box(float x0, float y0, float x1, float y1) {
        // The corner goes through at(), but the size is a difference of points, so it is scaled by
        // r without adding the centre.
        _canvas.rect(Rect2(at(Vec2(x0, y0)), Vec2(x1 - x0, y1 - y0) * _r), _color, true, 1.0f,
                     false);
    }
    void disc(Vec2 centre, float radius, Color color) {
        _canvas.circle(at(centre), radius * _r, color, true, 1.0f, false);
    }
    void disc(Vec2 centre, float radius) { disc(centre, radius, _color); }
    Canvas& canvas() { return _canvas; }
    Color color() const { return _color; }

  private:
    // Held by reference, so a Pen must not outlive the draw call that made it.
    Canvas& _canvas;
    Vec2 _c;
    float _r;
    Color _color;
    // Scratch points in pixels, cleared at the start of each fill or stroke so that no earlier
    // shape leaks into the next.
    std::vector<Vec2> _pts;
};

// Angle 0 points right and -PI / 2 points up.
Vec2 polar(Vec2 centre, float radius, float angle) {
    return centre + Vec2(std::cos(angle), std::sin(angle)) * radius;
}

// The names here must match KINDS in the header: is_kind reads that list, while drawing depends on
// this chain. Within a branch, later shapes cover earlier ones.
void draw_kind(std::string_view k, Pen& p) {
    if (k == "up") {
        p.fill({{0, -1}, {1, 0.7f}, {-1, 0.7f}});
    } else if (k == "down") {
        p.fill({{0, 1}, {-1, -0.7f}, {1, -0.7f}});
    } else if (k == "left") {
        p.fill({{-1, 0}, {0.7f, -1}, {0.7f, 1}});
    } else if (k == "right") {
        p.fill({{1, 0}, {-0.7f, 1}, {-0.7f, -1}});
    } else if (k == "menu") {
        for (float y : {-0.7f, 0.0f, 0.7f}) p.stroke({{-1, y}, {1, y}}, 2.5f);
    } else if (k == "close") {
        p.stroke({{-0.8f, -0.8f}, {0.8f, 0.8f}}, 2.5f);
        p.stroke({{-0.8f, 0.8f}, {0.8f, -0.8f}}, 2.5f);
    } else if (k == "chevron_left") {
        p.stroke({{0.45f, -1}, {-0.45f, 0}, {0.45f, 1}}, 2.5f);
    } else if (k == "chevron_right") {
        p.stroke({{-0.45f, -1}, {0.45f, 0}, {-0.45f, 1}}, 2.5f);
    } else if (k == "pause") {
        p.box(-0.7f, -1, -0.25f, 1);
        p.box(0.25f, -1, 0.7f, 1);
    } else if (k == "home") {
        p.fill({{-1, 0.1f}, {0, -1}, {1, 0.1f}});
        p.box(-0.62f, 0.1f, 0.62f, 1);
    } else if (k == "map") {
        p.fill({{-1, -0.7f},
                {-0.1f, -1},
                {0.8f, -0.7f},
                {1, -0.2f},
                {1, 1},
                {-0.1f, 1},
                {-0.8f, 0.7f},
                {-1, 1}});
        // Translucent black darkens whatever colour the sheet was filled with, so the folds need
        // no second colour; they must come after the fill.
        const Color fold(0, 0, 0, 0.35f);
        p.canvas().line(p.at({-0.1f, -1}), p.at({-0.1f, 1}), fold, 1.5f, false);
        p.canvas().line(p.at({0.8f, -0.7f}), p.at({-0.8f, 0.7f}), fold, 1.5f, false);
    } else if (k == "swords") {
        p.stroke({{-1, -1}, {0.55f, 0.55f}}, 3);
        p.stroke({{1, -1}, {-0.55f, 0.55f}}, 3);
        p.stroke({{-0.75f, 0.45f}, {-0.25f, 0.95f}}, 3);
        p.stroke({{0.75f, 0.45f}, {0.25f, 0.95f}}, 3);
    } else if (k == "user") {
        p.disc({0, -0.35f}, 0.42f);
        // Centre 0.75 and radius 0.75 put the top of the shoulders at y = 0, just under the head,
        // whose lowest point is -0.35 + 0.42 = 0.07.
        p.arc({0, 0.75f}, 0.75f, PI, 2 * PI, 24, 3);
    } else if (k == "gear") {
        p.arc({0, 0}, 0.55f, 0, 2 * PI, 24, 3);
        // Six teeth, 60 degrees apart, running from just outside the ring's radius of 0.55 out to
        // 1.
        for (int i = 0; i < 6; i++) {
            const float a = float(i) * PI / 3;
            p.stroke({polar({0, 0}, 0.62f, a), polar({0, 0}, 1, a)}, 3);
        }
    } else if (k == "star") {
        std::vector<Vec2> pts;
        // Ten corners 36 degrees apart, alternating between radius 1 and 0.45. Starting at -PI / 2
        // puts a point at the top; i = 2 gives the next outer point at -90 + 72 = -18 degrees.
        for (int i = 0; i < 10; i++)
            pts.push_back(polar({0, 0}, i % 2 == 0 ? 1.0f : 0.45f, -PI / 2 + float(i) * PI / 5));
        p.fill_units(pts, p.color());
    } else if (k == "lock") {
        // The half circle ends at y = -0.15, exactly the top edge of the box below it.
        p.arc({0, -0.15f}, 0.45f, PI, 2 * PI, 16, 3);
        p.box(-0.62f, -0.15f, 0.62f, 1);
    } else if (k == "heart") {
        p.fill({{0, 0.85f}, {-1, -0.15f}, {-0.5f, -1}, {0, -0.45f}, {0.5f, -1}, {1, -0.15f}});
    } else if (k == "heart_empty") {
        // The same outline as "heart", with the first point repeated at the end because a polyline
        // does not close itself.
        const Vec2 pts[] = {{0, 0.85f}, {-1, -0.15f}, {-0.5f, -1}, {0, -0.45f},
                            {0.5f, -1}, {1, -0.15f},  {0, 0.85f}};
        std::vector<Vec2> line;
        for (Vec2 q : pts) line.push_back(p.at(q));
        p.canvas().polyline(line, p.color(), 2.0f, true, LineJoin::ROUND, LineCap::ROUND);
    } else if (k == "play") {
        p.fill({{-0.6f, -1}, {1, 0}, {-0.6f, 1}});
    } else if (k == "hanger") {
        p.arc({0, -0.55f}, 0.28f, PI, 2 * PI, 12, 2.5f);
        p.stroke({{0, -0.27f}, {0, -0.05f}}, 2.5f);
        p.stroke({{0, -0.05f}, {-0.8f, 0.75f}}, 2.5f);
        p.stroke({{0, -0.05f}, {0.8f, 0.75f}}, 2.5f);
    } else if (k == "radio") {
        p.stroke({{-0.3f, -0.35f}, {0.55f, -0.95f}}, 2.5f);
        p.canvas().rect(Rect2(p.at({-1, -0.35f}), Vec2(2, 1.25f) * p.r()), p.color(), false, 2.5f,
                        false);
        p.disc({-0.4f, 0.27f}, 0.32f);
        p.stroke({{0.2f, 0.05f}, {0.7f, 0.05f}}, 2.5f);
        p.stroke({{0.2f, 0.5f}, {0.7f, 0.5f}}, 2.5f);
    } else if (k == "coin") {
        p.arc({0, 0}, 0.8f, 0, 2 * PI, 24, 2.5f);
        p.stroke({{0, -0.45f}, {0, 0.45f}}, 2.5f);
    } else if (k == "undo") {
        p.arc({0.1f, 0.15f}, 0.75f, PI, 1.96f * PI, 20, 3);
        // The arrowhead sits where the arc starts: at angle PI that is (0.1 - 0.75, 0.15) =
        // (-0.65, 0.15). Moving the arc means moving this point too.
        const Vec2 t(-0.65f, 0.15f);
        p.fill({t + Vec2(-0.45f, -0.1f), t + Vec2(0.45f, -0.1f), t + Vec2(0, 0.55f)});
    } else if (k == "restart") {
        p.arc({0, 0}, 0.8f, -0.35f * PI, 1.45f * PI, 24, 3);
        // The arc's start, about (0.36, -0.71), carries the arrowhead. The arc covers 1.8 * PI, or
        // 324 degrees, which leaves a gap of 36 degrees before it.
        const Vec2 h = polar({0, 0}, 0.8f, -0.35f * PI);
        p.fill({h + Vec2(-0.5f, -0.2f), h + Vec2(0.25f, -0.55f), h + Vec2(0.15f, 0.3f)});
    } else if (k == "puzzle") {
        // Top left corners of four squares of side 0.85; the upper right one is raised by 0.3 to
        // stand apart from the others.
        for (Vec2 tl :
             {Vec2(-0.9f, -0.9f), Vec2(0.05f, -1.2f), Vec2(-0.9f, 0.05f), Vec2(0.05f, 0.05f)})
            p.box(tl.x, tl.y, tl.x + 0.85f, tl.y + 0.85f);
    } else if (k == "pencil") {
        // d is the unit vector along the pencil, up and to the right; n is at right angles to it
        // and half the shaft's width long. The shaft runs from a to b and the point ends at d *
        // -1.05.
        const Vec2 d = Vec2(1, -1) / std::sqrt(2.0f);
        const Vec2 n = Vec2(d.y, -d.x) * 0.26f;
        const Vec2 a = d * -0.45f, b = d * 0.8f;
        p.fill({a + n, b + n, b - n, a - n});
        p.fill({a + n, a - n, d * -1.05f});
        // The end cap is pushed 2 pixels beyond the shaft at every size, so the offset is added
        // after at() and the line goes through stroke_px.
        p.stroke_px(p.at(b + n * 1.1f) + d * 2.0f, p.at(b - n * 1.1f) + d * 2.0f, 3);
    } else if (k == "bubble") {
        const Vec2 m(0, -0.1f);
        p.fill_units(UI::ellipse(m, 1.0f, 0.74f, 24), p.color());
        p.fill({m + Vec2(-0.55f, 0.4f), m + Vec2(-0.05f, 0.6f), m + Vec2(-0.8f, 1.05f)});
        // The dots take the panel colour to look like holes, so they must be drawn after the
        // bubble.
        for (float x : {-0.5f, 0.0f, 0.5f}) p.disc(m + Vec2(x, 0), 0.13f, UI::PANEL);
    } else if (k == "check") {
        p.stroke({{-1, 0}, {-0.25f, 0.7f}, {1, -0.7f}}, 3);
    } else if (k == "question") {
        const Vec2 q(0, -0.38f);
        p.arc(q, 0.48f, PI, 2.4f * PI, 24, 3);
        // Starts at the arc's end: 2.4 * PI is 72 degrees past the right, about (0.15, 0.08), so
        // hook and stem join without a gap.
        p.stroke({polar(q, 0.48f, 2.4f * PI), {0, 0.3f}}, 3);
        p.disc({0, 0.78f}, 0.16f);
    }
}

} // namespace

// The kind is stored without a check against KINDS; is_kind lets a caller test a name first.
UI::Glyph::Glyph(GlyphKind kind, float px, Color color)
    : Control("Glyph"), _kind(std::move(kind)), _color(color), _px(px) {
    set_mouse_filter(MouseFilter::IGNORE);
}

bool UI::Glyph::is_kind(std::string_view kind) {
    for (std::string_view k : KINDS)
        if (k == kind) return true;
    return false;
}

void UI::Glyph::set_kind(const GlyphKind& kind) {
    _kind = kind;
    queue_redraw();
}

void UI::Glyph::set_color(Color c) {
    _color = c;
    queue_redraw();
}

void UI::Glyph::set_px(float px) {
    _px = px;
    queue_redraw();
}

Color UI::Glyph::drawn_color() const {
    // The cast gives null both without a parent and under a parent that is not a Button, and the
    // glyph's own colour is then used.
    const Button* parent = dynamic_cast<const Button*>(get_parent());
    return parent && parent->is_disabled() ? MUTED : _color;
}

void UI::Glyph::draw(Canvas& canvas) {
    if (_px <= 0.0f) return;
    // The scale comes from _px and not from the rectangle, so a smaller rectangle moves the centre
    // but does not shrink the icon.
    Pen pen(canvas, size() * 0.5f, _px * 0.5f, drawn_color());
    draw_kind(_kind, pen);
}

/*
 * Records drawing calls as a list of commands; render later hands them, in recording order, to a
 * Tessellator that fills a DrawList. The recording methods get a slot from _add, which stamps it
 * with the canvas's transform of that moment, and then set the fields their op uses. clear ends a
 * recording and moves its commands to _spare, where _add finds them again, so point and text
 * storage passes from one recording to the next.
 */
#include "platform/draw/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/draw_list.h"
#include "platform/draw/tessellator.h"
#include "platform/text/text_lines.h"

void Canvas::clear() {
    // The commands keep their buffers (points, text) for the next recording.
    // Pictures and fonts are let go now, not when the command is reused. Last first,
    // so the next recording takes them back in the same order (a text's buffer goes
    // to the text drawn at the same place).
    for (auto it = _commands.rbegin(); it != _commands.rend(); ++it) {
        it->texture.reset();
        it->font.reset();
        _spare.push_back(std::move(*it));
    }
    _commands.clear();
    // A transform left over from the last recording must not carry into the next.
    _transform = Transform2D();
}

// Gives a command with the op, the current transform and defaults elsewhere. Callers fill it
// before adding another, as a growing container may move its elements.
CanvasCommand& Canvas::_add(CanvasOp op) {
    if (_spare.empty()) {
        CanvasCommand& c = _commands.emplace_back();
        // Room for a small shape: a slot later reused by a bigger one of up to this size
        // (the places of commands shift when a figure blinks) needs no new storage.
        c.points.reserve(32);
        c.op = op;
        c.transform = _transform;
        return c;
    }
    // After recording A, B, C, clear leaves _spare as C, B, A, so its back is A and the first new
    // command gets A's buffers.
    CanvasCommand& c = _commands.emplace_back(std::move(_spare.back()));
    _spare.pop_back();
    // Back to the defaults, keeping the capacity of the containers.
    std::vector<Vec2> points = std::move(c.points), uvs = std::move(c.uvs);
    std::vector<Color> colors = std::move(c.colors);
    std::string text = std::move(c.text);
    points.clear(), uvs.clear(), colors.clear(), text.clear();
    // Resets the whole command, so no field of its last use shows through, even one its new op
    // does not set. The containers were moved out first because this assignment would replace
    // their storage with empty ones.
    c = CanvasCommand();
    c.points = std::move(points);
    c.uvs = std::move(uvs);
    c.colors = std::move(colors);
    c.text = std::move(text);
    c.op = op;
    c.transform = _transform;
    return c;
}

void Canvas::rect(const Rect2& r, Color color, bool filled, float width, bool antialiased) {
    CanvasCommand& c = _add(CanvasOp::RECT);
    c.rect = r;
    c.color = color;
    c.filled = filled;
    c.width = width;
    c.antialiased = antialiased;
}

void Canvas::polygon(const std::vector<Vec2>& points, Color color, const std::vector<Color>& colors,
                     const std::vector<Vec2>& uvs, std::shared_ptr<Texture> texture,
                     bool antialiased) {
    CanvasCommand& c = _add(CanvasOp::POLYGON);
    // The vectors are copied, so the caller may change its own as soon as the call returns.
    c.points = points;
    c.color = color;
    c.colors = colors;
    c.uvs = uvs;
    c.texture = std::move(texture);
    c.antialiased = antialiased;
}

void Canvas::polyline(const std::vector<Vec2>& points, Color color, float width, bool antialiased,
                      LineJoin join, LineCap cap, bool closed) {
    CanvasCommand& c = _add(CanvasOp::POLYLINE);
    c.points = points;
    c.color = color;
    c.width = width;
    c.antialiased = antialiased;
    c.join = join;
    c.cap = cap;
    c.closed = closed;
}

void Canvas::line(Vec2 from, Vec2 to, Color color, float width, bool antialiased, LineCap cap) {
    CanvasCommand& c = _add(CanvasOp::POLYLINE);
    // Appending relies on _add handing out an empty points list, also for a reused slot.
    c.points.push_back(from);
    c.points.push_back(to);
    c.color = color;
    c.width = width;
    c.antialiased = antialiased;
    c.join = LineJoin::MITER;
    c.cap = cap;
    c.closed = false;
}

void Canvas::circle(Vec2 center, float radius, Color color, bool filled, float width,
                    bool antialiased) {
    CanvasCommand& c = _add(CanvasOp::CIRCLE);
    // The centre travels as the position of a rectangle without size; arc does the same, and
    // string keeps its baseline start there.
    c.rect = Rect2(center, Vec2());
    c.radius = radius;
    c.color = color;
    c.filled = filled;
    c.width = width;
    c.antialiased = antialiased;
}

void Canvas::arc(Vec2 center, float radius, float start_angle, float end_angle, int points,
                 Color color, float width, bool antialiased) {
    CanvasCommand& c = _add(CanvasOp::ARC);
    c.rect = Rect2(center, Vec2());
    c.radius = radius;
    c.start_angle = start_angle;
    c.end_angle = end_angle;
    c.segments = points;
    c.color = color;
    c.width = width;
    c.antialiased = antialiased;
}

void Canvas::texture_rect(std::shared_ptr<Texture> texture, const Rect2& r, Color modulate,
                          bool mirror_h, bool mirror_v) {
    if (!texture) return;
    // The size has to be read before the pointer is moved into the call below, which leaves
    // texture null.
    const Rect2 whole(Vec2(), texture->size());
    texture_rect_region(std::move(texture), r, whole, modulate, mirror_h, mirror_v);
}

void Canvas::texture_rect_region(std::shared_ptr<Texture> texture, const Rect2& r,
                                 const Rect2& source, Color modulate, bool mirror_h,
                                 bool mirror_v) {
    // Checked here as well as in texture_rect, since this method is also called directly. No
    // command is recorded for a null texture.
    if (!texture) return;
    CanvasCommand& c = _add(CanvasOp::TEXTURE_RECT);
    c.texture = std::move(texture);
    c.rect = r;
    c.source = source;
    c.color = modulate;
    c.mirror_h = mirror_h;
    c.mirror_v = mirror_v;
}

void Canvas::style_box(const StyleBox& style, const Rect2& r) {
    CanvasCommand& c = _add(CanvasOp::STYLE_BOX);
    c.style = style;
    c.rect = r;
}

void Canvas::string(std::shared_ptr<Font> font, Vec2 baseline_start, const std::string& text,
                    int size, Color color, HAlign align, float width, int outline_size,
                    Color outline_color, int visible_characters) {
    CanvasCommand& c = _add(CanvasOp::STRING);
    // The command holds a share of the font until clear, so the caller may drop its own before
    // render.
    c.font = font ? std::move(font) : Font::fallback();
    c.rect = Rect2(baseline_start, Vec2());
    c.text = text;
    c.font_size = size;
    c.color = color;
    c.align = align;
    c.width = width;
    c.outline_size = outline_size;
    c.outline_color = outline_color;
    c.visible_characters = visible_characters;
}

// Breaks the text into lines now and records each as a string command, so render has no paragraphs
// to deal with. Lines that do not fit the height whole are left out: a rectangle 50 high with
// lines of 20 has room for 2. With no width, no text or no room for one line, nothing is recorded.
void Canvas::paragraph(std::shared_ptr<Font> font, const Rect2& r, const std::string& text,
                       int size, HAlign align, int max_lines, Color color) {
    if (!font) font = Font::fallback();
    // Done before the font is measured, so a size of zero or less counts as 1.
    size = std::max(1, size);
    const float line = font->line_height(size);
    if (r.size.x <= 0.0f || line <= 0.0f || text.empty()) return;
    // The small addition keeps a height meant for exactly three lines from losing one to rounding:
    // 2.99995 becomes 3.00005, and so 3.
    const int room = int(std::floor(r.size.y / line + 1e-4f));
    if (room < 1) return;
    TextLines::Rules rules;
    rules.wrap = true;
    // The height caps the caller's limit: 5 lines asked with room for 3 gives 3. Zero or less
    // leaves the height as the one limit.
    rules.max_lines = max_lines > 0 ? std::min(max_lines, room) : room;
    const std::vector<std::string> lines = TextLines::layout(*font, text, r.size.x, size, rules);
    const float ascent = font->ascent(size);
    for (size_t i = 0; i < lines.size(); i++) {
        // Each baseline is worked out from the top and then rounded, so rounding does not add up
        // down the page: top 0, ascent 14 and lines of 18.4 give 14, 32 and 51.
        const float baseline = std::round(r.position.y + float(i) * line + ascent);
        // The full width goes with each line so that align works against the rectangle, not the
        // line's own length. The font is copied, not moved, because the next line needs it.
        string(font, Vec2(r.position.x, baseline), lines[i], size, color, align, r.size.x);
    }
}

void Canvas::push_clip(const Rect2& r) {
    // Clips and masks are commands in the same list, so their place among the drawing calls is
    // kept.
    _add(CanvasOp::CLIP_PUSH).rect = r;
}

void Canvas::pop_clip() {
    _add(CanvasOp::CLIP_POP);
}

void Canvas::mask_rounded(const Rect2& r, float radius) {
    CanvasCommand& c = _add(CanvasOp::MASK_ROUNDED);
    c.rect = r;
    c.radius = radius;
}

void Canvas::mask_end() {
    _add(CanvasOp::MASK_END);
}

// Leaves the recording as it is, so the same canvas can be rendered again under another transform.
void Canvas::render(Tessellator& tess, const Transform2D& global, DrawList& out) const {
    for (const CanvasCommand& c : _commands) tess.command(c, global, out);
    // Runs once after the last command, also for a canvas with none.
    tess.end_canvas(out);
}

// Canvas: the drawing API of a canvas item, recorded as a list of commands.
//
// A `draw` records commands here (shapes, pictures, text, clips, the rounded
// mask, each with the transform current when it was recorded); the list is
// kept until the item redraws, and tests read it through `commands()` without
// a GPU. `render` turns the list into triangles through the Tessellator, under
// the item's global transform, into a DrawList for the Renderer.
//
// Coordinates are the item's local units. Line widths, feathers and font
// sizes scale with the transform. A polygon outline that cannot be cut into
// triangles (fewer than three distinct points, no area, crossing edges) draws
// nothing.
//
// A canvas recorded again (clear, then new commands) reuses the storage of the
// earlier commands, so an item redrawn every frame allocates nothing once its
// recordings have reached their largest size.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/color.h"
#include "platform/base/transform2d.h"
#include "platform/draw/style_box.h"
#include "platform/image/texture.h"
#include "platform/text/font.h"

class DrawList;
class Tessellator;

enum class CanvasOp {
    RECT,
    POLYGON,
    POLYLINE,
    CIRCLE,
    ARC,
    TEXTURE_RECT,
    STYLE_BOX,
    STRING,
    CLIP_PUSH,
    CLIP_POP,
    MASK_ROUNDED,
    MASK_END,
};

enum class LineJoin { MITER, BEVEL, ROUND };
enum class LineCap { BUTT, ROUND };
enum class HAlign { LEFT, CENTER, RIGHT };

struct CanvasCommand {
    CanvasOp op = CanvasOp::RECT;
    Transform2D transform;
    Color color = Color::white();
    Rect2 rect;   // rect, texture target, style box, clip, mask; circle/arc: centre in position
    Rect2 source; // texture region (pixels of the texture)
    std::vector<Vec2> points;
    std::vector<Color> colors; // per point (polygon), optional
    std::vector<Vec2> uvs;     // per point (polygon), optional
    float width = 1.0f;        // stroke width; a text's box width
    float radius = 0.0f;       // circle, arc, mask
    float start_angle = 0.0f;
    float end_angle = 0.0f;
    int segments = 0; // arc points
    bool filled = true;
    bool antialiased = true;
    bool closed = false;
    bool mirror_h = false;
    bool mirror_v = false;
    LineJoin join = LineJoin::MITER;
    LineCap cap = LineCap::BUTT;
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Font> font;
    std::string text;
    int font_size = 16;
    HAlign align = HAlign::LEFT;
    int outline_size = 0;
    Color outline_color = Color::black();
    int visible_characters = -1;
    StyleBox style;
};

class Canvas {
  public:
    void clear();
    bool empty() const { return _commands.empty(); }
    const std::vector<CanvasCommand>& commands() const { return _commands; }

    // The transform applied to the commands recorded after it (identity at first).
    void set_transform(const Transform2D& t) { _transform = t; }
    void reset_transform() { _transform = Transform2D(); }
    const Transform2D& transform() const { return _transform; }
    // Compose onto the current transform (applied before it, in local terms).
    void translate(Vec2 by) { _transform = _transform * Transform2D::translation(by); }
    void rotate(float angle) { _transform = _transform * Transform2D::rotation(angle); }
    void scale(Vec2 by) { _transform = _transform * Transform2D::scaling(by); }
    void mirror(bool horizontal, bool vertical) {
        _transform = _transform * Transform2D::mirror(horizontal, vertical);
    }
    void skew(float kx, float ky) { _transform = _transform * Transform2D::skew(kx, ky); }

    void rect(const Rect2& r, Color color, bool filled = true, float width = 1.0f,
              bool antialiased = true);
    // Convex or concave; colours and uvs per point when given (uvs need a texture).
    void polygon(const std::vector<Vec2>& points, Color color,
                 const std::vector<Color>& colors = {}, const std::vector<Vec2>& uvs = {},
                 std::shared_ptr<Texture> texture = nullptr, bool antialiased = true);
    void polyline(const std::vector<Vec2>& points, Color color, float width = 1.0f,
                  bool antialiased = true, LineJoin join = LineJoin::MITER,
                  LineCap cap = LineCap::BUTT, bool closed = false);
    void line(Vec2 from, Vec2 to, Color color, float width = 1.0f, bool antialiased = true,
              LineCap cap = LineCap::BUTT);
    void circle(Vec2 center, float radius, Color color, bool filled = true, float width = 1.0f,
                bool antialiased = true);
    // `points` points from start to end angle (radians, clockwise on screen).
    void arc(Vec2 center, float radius, float start_angle, float end_angle, int points, Color color,
             float width = 1.0f, bool antialiased = true);
    void texture_rect(std::shared_ptr<Texture> texture, const Rect2& r,
                      Color modulate = Color::white(), bool mirror_h = false,
                      bool mirror_v = false);
    // `source` is in pixels of the texture.
    void texture_rect_region(std::shared_ptr<Texture> texture, const Rect2& r, const Rect2& source,
                             Color modulate = Color::white(), bool mirror_h = false,
                             bool mirror_v = false);
    void style_box(const StyleBox& style, const Rect2& r);
    // Text on one line from `baseline_start` (the left end of its baseline). With
    // width > 0 the text is aligned inside [x, x + width]. An outline of
    // outline_size pixels is drawn under the letters; visible_characters >= 0
    // draws only that many code points.
    void string(std::shared_ptr<Font> font, Vec2 baseline_start, const std::string& text, int size,
                Color color, HAlign align = HAlign::LEFT, float width = -1.0f, int outline_size = 0,
                Color outline_color = Color::black(), int visible_characters = -1);
    // Text wrapped into `r` from its top, cut into lines as a wrapped Label cuts them
    // (TextLines), each line aligned in the rectangle's width. At most `max_lines`
    // lines (0: all) and never more than the height holds; when lines are dropped the
    // last one drawn ends in "…". A rectangle without width or room for one line
    // draws nothing.
    void paragraph(std::shared_ptr<Font> font, const Rect2& r, const std::string& text, int size,
                   HAlign align = HAlign::LEFT, int max_lines = 0, Color color = Color::white());
    // Drawing after it is cut to the rectangle (intersected with the clip outside it).
    void push_clip(const Rect2& r);
    void pop_clip();
    // Drawing after it is masked to a rounded rectangle until mask_end.
    void mask_rounded(const Rect2& r, float radius);
    void mask_end();

    // Triangles of every command under `global` (the item's transform to target pixels).
    void render(Tessellator& tess, const Transform2D& global, DrawList& out) const;

  private:
    CanvasCommand& _add(CanvasOp op);

    std::vector<CanvasCommand> _commands;
    // Commands of earlier recordings, reused (with their buffers) by the next ones.
    std::vector<CanvasCommand> _spare;
    Transform2D _transform;
};

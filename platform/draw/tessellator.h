// Tessellator: turns canvas commands into triangles with colours and uvs.
//
// Everything is cut in target pixels, after the transform, so the
// anti-aliasing feather is one pixel wide at any scale: a ring whose outer
// vertices have alpha 0 around fills, along strokes and at their ends.
// Concave polygons are cut by ear clipping; an outline with fewer than three
// distinct points, no area or crossing edges gives no triangles. The scratch
// buffers are kept between calls, so tessellating a frame like the last one
// allocates nothing. One tessellator serves one thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/draw/canvas.h"
#include "platform/draw/draw_list.h"

class Tessellator {
  public:
    // Ear clipping of a simple outline: index triples into `points`, or false
    // (and no triangles) for a degenerate or self-crossing outline.
    static bool triangulate(const std::vector<Vec2>& points, std::vector<uint32_t>& triangles);

    // The colour multiplied into everything drawn (an item's modulate).
    void set_modulate(Color c) { _modulate = c; }
    void set_filter(TextureFilter f) { _filter = f; }
    // A clip (target pixels) that every command is cut to, from outside the canvas.
    void set_base_clip(bool on, const Rect2& r = Rect2());

    // Appends the triangles of one command; `global` maps the canvas's units to target pixels.
    void command(const CanvasCommand& c, const Transform2D& global, DrawList& out);
    // Closes the clips and the mask a canvas left open.
    void end_canvas(DrawList& out);

    // Pixel-space primitives (points are target pixels).
    bool fill(const Vec2* pts, size_t n, Color color, const Color* colors, const Vec2* uvs,
              const Texture* tex, bool antialiased, bool known_convex, DrawList& out);
    void stroke(const Vec2* pts, size_t n, Color color, float width, bool closed, LineJoin join,
                LineCap cap, bool antialiased, DrawList& out);

    int failed_polygons() const { return _failed; }

  private:
    uint32_t _v(DrawList& out, Vec2 p, Color c, Vec2 uv = Vec2(UNTEXTURED, 0.0f),
                bool textured = false);
    // A vertex of an already modulated and packed colour.
    uint32_t _vp(DrawList& out, Vec2 p, uint32_t rgba, float u = UNTEXTURED, float v = 0.0f) {
        float lx = 0.0f, ly = 0.0f;
        if (_mask) {
            const Vec2 l = _mask_inverse.xform(p) - _mask_origin;
            lx = l.x, ly = l.y;
        }
        return out.vertex(p.x, p.y, rgba, u, v, lx, ly);
    }
    uint32_t _pack(Color c) const { return (c * _modulate).to_rgba8(); }
    void _ring(DrawList& out, const Vec2* a, Color ca, const Vec2* b, Color cb, size_t n);
    void _rounded(const Rect2& r, const std::array<float, 4>& radii, int per_corner,
                  std::vector<Vec2>& out);
    void _style_box(const CanvasCommand& c, const Transform2D& m, DrawList& out);
    void _string(const CanvasCommand& c, const Transform2D& m, DrawList& out);
    void _texture_rect(const CanvasCommand& c, const Transform2D& m, DrawList& out);
    void _apply_clip(DrawList& out);
    int _circle_points(float radius_px) const;

    Color _modulate = Color::white();
    TextureFilter _filter = TextureFilter::LINEAR;
    bool _base_clip = false;
    Rect2 _base_rect;
    std::vector<Rect2> _clips;
    bool _mask = false;
    Transform2D _mask_inverse;
    Vec2 _mask_origin;
    int _failed = 0;

    std::vector<Vec2> _pts, _pts2, _pts3, _pts4, _normals;
    std::vector<Color> _colors;
    std::vector<uint32_t> _tris, _idx, _row;
};

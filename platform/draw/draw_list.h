// DrawList: the triangles of a frame (or a layer), ready for the renderer.
//
// The tessellator appends vertices and triangles under a current state (the
// texture, its filter, the clip rectangle in target pixels and the rounded
// mask); a change of state starts a new batch, so the renderer issues one draw
// call per run of triangles that share a state. Positions are target pixels.
// The buffers keep their capacity across `clear`, so redrawing a frame of the
// same size allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/transform2d.h"
#include "platform/image/texture.h"

// The u coordinate of a vertex drawn in plain colour (no texture sampled).
constexpr float UNTEXTURED = -1.0f;

struct DrawVertex {
    float x, y;     // target pixels
    float u, v;     // texture coordinates of the root texture
    uint32_t color; // RGBA8, straight alpha
    float lx, ly;   // position in the rounded mask's rectangle (mask batches only)
};

struct DrawState {
    const Texture* texture = nullptr; // root texture; nullptr draws plain colour
    TextureFilter filter = TextureFilter::LINEAR;
    bool clip = false;
    Rect2 clip_rect; // target pixels, whole numbers
    bool mask = false;
    Vec2 mask_size;
    float mask_radius = 0.0f;

    bool operator==(const DrawState&) const = default;
};

struct DrawBatch {
    DrawState state;
    uint32_t first = 0; // first index
    uint32_t count = 0; // number of indices
};

// A list's batches regrouped for fewer draw calls (DrawList::merge). Kept between frames, so
// regrouping a list of the same size allocates nothing.
struct MergedBatches {
    std::vector<uint32_t> indices;  // the list's indices, in drawing order
    std::vector<DrawBatch> batches; // ranges of `indices`
    std::vector<float> boxes;       // per batch: x0, y0, x1, y1 in target pixels
    std::vector<uint32_t> group;    // per list batch its batch, then each batch's fill cursor
    std::vector<uint32_t> range;    // per batch: its lowest and highest vertex
};

class DrawList {
  public:
    void clear();
    bool empty() const { return _indices.empty(); }

    void set_texture(const Texture* texture, TextureFilter filter);
    void set_clip(bool on, const Rect2& rect = Rect2());
    void set_mask(bool on, Vec2 size = Vec2(), float radius = 0.0f);
    const DrawState& state() const { return _state; }
    void set_state(const DrawState& s) {
        _state = s;
        _state_changed = true;
    }

    // Appends a vertex and returns its index.
    uint32_t vertex(float x, float y, uint32_t color, float u = UNTEXTURED, float v = 0.0f,
                    float lx = 0.0f, float ly = 0.0f) {
        _vertices.push_back({x, y, u, v, color, lx, ly});
        return uint32_t(_vertices.size() - 1);
    }
    void triangle(uint32_t a, uint32_t b, uint32_t c);
    // Appends the triangles of another list, batches joined where their states allow.
    void append(const DrawList& part);

    // The same picture in fewer batches: a batch joins the last earlier one of its state when
    // no batch drawn between them comes near its bounds, as the order of triangles only
    // matters where they share pixels.
    void merge(MergedBatches& out) const;

    const std::vector<DrawVertex>& vertices() const { return _vertices; }
    std::vector<DrawVertex>& vertices() { return _vertices; }
    const std::vector<uint32_t>& indices() const { return _indices; }
    const std::vector<DrawBatch>& batches() const { return _batches; }
    uint32_t triangle_count() const { return uint32_t(_indices.size() / 3); }
    // Changes at each clear: with the sizes, tells the renderer the list is the one it last sent.
    uint64_t serial() const { return _serial; }

  private:
    void _open_batch();

    std::vector<DrawVertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<DrawBatch> _batches;
    DrawState _state;
    bool _state_changed = true; // the last batch may not match the state any more
    uint64_t _serial = 0;
};

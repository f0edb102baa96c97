// Renderer: draws DrawLists with OpenGL 3.3 core (or OpenGL ES 3.0).
//
// One dynamic vertex buffer and index buffer hold the triangles of a list; its
// batches, joined where their order does not show (DrawList::merge), are each one draw call with
// its texture, clip (scissor) and, for the rounded-corner mask, the mask program. Colours are
// blended premultiplied, so render targets hold correct edges for later use as textures.
// `screenshot` reads the current target back into an Image. Needs a current GpuContext.
#pragma once

#include <cstdint>

#include "platform/base/color.h"
#include "platform/draw/draw_list.h"
#include "platform/image/image.h"

class RenderTarget;

class Renderer {
  public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the programs and makes the buffers; false (and a log line) on failure.
    bool init();
    void shutdown();
    // Made, and made under the current context.
    bool valid() const;

    // Starts drawing to the window's framebuffer of width x height pixels.
    void begin(int width, int height, Color clear = Color::transparent());
    // Starts drawing to a render target (cleared to `clear` unless keep is true).
    void begin_target(RenderTarget& target, Color clear = Color::transparent(), bool keep = false);
    void draw(const DrawList& list);
    // Ends a target and returns to the window's framebuffer.
    void end();
    // Draws a list into a target cleared to `clear`, then goes back to whatever was
    // being drawn to (so game code may bake while a frame is under way).
    void draw_into(RenderTarget& target, const DrawList& list, Color clear = Color::transparent());

    // The renderer made last (init) and not yet shut down: what baking draws with.
    static Renderer* current();

    // The current target's pixels, top row first, straight alpha.
    Image screenshot() const;

    // Waits until the GPU has drawn everything asked so far (benchmarks).
    void finish() const;

    // Draw calls since the last begin.
    int draw_calls() const { return _draw_calls; }

  private:
    void _bind_target(unsigned fbo, int width, int height, bool flipped);

    unsigned _program[2] = {0, 0}; // plain, rounded mask
    int _u_view[2] = {-1, -1};
    int _u_flip[2] = {-1, -1};
    int _u_premul[2] = {-1, -1};
    int _u_tex[2] = {-1, -1};
    int _u_mask_size = -1;
    int _u_mask_radius = -1;
    unsigned _vao = 0;
    unsigned _vbo = 0;
    unsigned _ebo = 0;
    unsigned _white = 0;
    size_t _vbo_capacity = 0;
    // The list whose triangles the buffers hold (sent again only when it changed).
    uint64_t _sent_serial = 0;
    size_t _sent_vertices = 0;
    size_t _sent_indices = 0;
    size_t _ebo_capacity = 0;
    // The sent list's batches, joined where the picture allows (DrawList::merge).
    MergedBatches _merged;
    int _generation = 0;

    unsigned _fbo = 0;
    int _width = 0;
    int _height = 0;
    bool _flipped = false;
    int _draw_calls = 0;
};

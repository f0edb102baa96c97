// BakedTexture: a canvas drawn once into a texture, for cached layers and previews.
//
// from_canvas draws the commands of a canvas (in its units, from the origin)
// into an offscreen target of size x scale pixels with the current renderer
// (Renderer::current) and returns that picture as a texture; draw it back at
// `size` units and it is as sharp as the canvas was at `scale`. Baking may run
// while a frame is being drawn. Without GL, or for an empty size, it gives
// nullptr and a log line. The texture holds premultiplied colour, which the
// renderer knows.
#pragma once

#include <memory>

#include "platform/base/vec2.h"
#include "platform/image/texture.h"

class Canvas;
class DrawList;

class BakedTexture {
  public:
    static std::shared_ptr<Texture> from_canvas(const Canvas& canvas, Vec2 size,
                                                float scale = 1.0f);
    // The same for triangles already made (their coordinates are target pixels).
    static std::shared_ptr<Texture> from_list(const DrawList& list, int width_px, int height_px);
};

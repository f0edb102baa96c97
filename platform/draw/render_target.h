// RenderTarget: an offscreen picture the renderer can draw into and then show
// as a texture (cached layers such as the board's still layer, baked textures).
//
// Its pixels hold premultiplied colour; the renderer knows and draws them so.
#pragma once

#include <memory>

#include "platform/image/texture.h"

class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Makes (or remakes at a new size) the framebuffer; false without a GL context.
    bool create(int width, int height);
    void destroy();
    bool valid() const { return _fbo != 0; }
    int width() const { return _width; }
    int height() const { return _height; }
    unsigned framebuffer() const { return _fbo; }
    // The colour buffer as a texture; it stays valid while the target lives.
    const std::shared_ptr<Texture>& texture() const { return _texture; }

  private:
    unsigned _fbo = 0;
    unsigned _color = 0;
    int _generation = 0;
    int _width = 0;
    int _height = 0;
    std::shared_ptr<Texture> _texture;
};

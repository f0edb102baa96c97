// Texture: a picture on the GPU, made from an Image, or a part of another texture.
//
// A texture is made without a GL context and uploaded the first time the
// renderer draws it, so drawing code and tests that only record commands never
// need a GPU. It keeps its CPU copy when asked (pixel reads, tinting, the font
// atlases that grow); otherwise the copy is dropped once uploaded. A region
// texture shows a rectangle of its base and shares the base's GPU texture.
// Textures are shared: callers hold std::shared_ptr<Texture>.
#pragma once

#include <memory>

#include "platform/base/transform2d.h"
#include "platform/image/image.h"

enum class TextureFilter { NEAREST, LINEAR, LINEAR_MIPMAPS };

class Texture {
  public:
    // An empty image gives no texture (nullptr).
    static std::shared_ptr<Texture> from_image(Image image, bool keep_image = false,
                                               bool mipmaps = true);
    // A texture showing `rect` (pixels of base) of base; nullptr for no base or an empty rectangle.
    static std::shared_ptr<Texture> region(const std::shared_ptr<Texture>& base, const Rect2& rect);
    // Wraps a GL texture the caller made (a render target's colour buffer).
    static std::shared_ptr<Texture> from_gl(unsigned gl_id, int width, int height);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return _width; }
    int height() const { return _height; }
    Vec2 size() const { return Vec2(float(_width), float(_height)); }
    // The CPU copy (the base's for a region; its region is `region_rect`), or nullptr.
    const Image* image() const;
    // Render-target pixels hold colour already multiplied by alpha.
    bool premultiplied() const { return root()->_premultiplied; }
    bool has_mipmaps() const { return _base ? _base->has_mipmaps() : _mipmaps; }

    // The texture whose GL object holds the pixels (itself unless a region).
    const Texture* root() const { return _base ? _base->root() : this; }
    // The rectangle shown, in pixels of the root texture.
    Rect2 region_rect() const { return _region; }
    // The rectangle shown as 0..1 coordinates of the root texture.
    Rect2 uv_rect() const;

    // Changes the kept CPU copy in place; the next draw uploads it again.
    Image* edit_image();
    void mark_dirty() { _dirty = true; }
    // Only rows y0 to y1 (excluded) of the kept copy changed: the next draw uploads just those.
    Image* edit_rows(int y0, int y1);

    // The GL name for drawing, uploading first when needed (needs a current context).
    unsigned gl_id() const;
    // Applies the filter to the bound texture when it differs from the last one set.
    void apply_filter(TextureFilter filter) const;

  private:
    Texture() = default;
    void _upload() const;
    void _release();

    int _width = 0;
    int _height = 0;
    bool _keep = false;
    bool _mipmaps = false;
    bool _owned = true;
    bool _premultiplied = false;
    mutable bool _dirty = true;
    mutable int _dirty_y0 = -1; // rows to upload when only a band changed
    mutable int _dirty_y1 = -1;
    mutable Image _image;
    mutable unsigned _gl = 0;
    mutable int _generation = -1;
    mutable int _filter = -1;
    std::shared_ptr<Texture> _base;
    Rect2 _region;
};

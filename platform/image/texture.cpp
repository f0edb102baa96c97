/*
 * Turns pictures into GL textures late: a new texture only stores its image and a dirty flag, and
 * the first gl_id() call with a context uploads it. An edit sets the flag again, and the following
 * gl_id() sends the whole image or one band of rows. Regions hold no pixels and pass such calls to
 * their root. The GL state is mutable, so drawing through a const Texture can still upload. The
 * name from gl_id() must be bound before apply_filter() is called.
 */
#include "platform/image/texture.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/image/gpu_context.h"

std::shared_ptr<Texture> Texture::from_image(Image image, bool keep_image, bool mipmaps) {
    if (image.is_empty()) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->_width = image.width();
    t->_height = image.height();
    t->_keep = keep_image;
    t->_mipmaps = mipmaps;
    t->_region = Rect2(0, 0, float(t->_width), float(t->_height));
    t->_image = std::move(image);
    return t;
}

// Shifts rect into root pixels, then clips it to what base shows. With base showing 20 x 20 at
// (10, 10), a 30 x 30 rect at (5, 5) moves to (15, 15) and is cut to 15 x 15.
std::shared_ptr<Texture> Texture::region(const std::shared_ptr<Texture>& base, const Rect2& rect) {
    if (!base) return nullptr;
    // A region of a region is a region of the root.
    const Rect2 in_base =
        Rect2(rect.position + base->_region.position, rect.size).intersection(base->_region);
    if (!in_base.has_area()) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    // Linking to the root keeps the chain one step deep, and the shared pointer keeps the root
    // alive.
    t->_base = base->_base ? base->_base : base;
    t->_width = int(in_base.size.x);
    t->_height = int(in_base.size.y);
    t->_region = in_base;
    return t;
}

std::shared_ptr<Texture> Texture::from_gl(unsigned gl_id, int width, int height) {
    if (gl_id == 0 || width <= 0 || height <= 0) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->_width = width;
    t->_height = height;
    // The caller still owns the name, so _release() must not delete it.
    t->_owned = false;
    t->_premultiplied = true;
    t->_dirty = false;
    t->_gl = gl_id;
    t->_generation = GpuContext::generation();
    t->_region = Rect2(0, 0, float(width), float(height));
    return t;
}

Texture::~Texture() {
    _release();
}

void Texture::_release() {
    // In a later context the same number may name another texture, so only the context that made
    // it may delete it.
    if (_gl && _owned && _generation == GpuContext::generation() && _generation != 0) {
        GLuint id = _gl;
        glDeleteTextures(1, &id);
    }
    _gl = 0;
}

const Image* Texture::image() const {
    if (_base) return _base->image();
    return _image.is_empty() ? nullptr : &_image;
}

Rect2 Texture::uv_rect() const {
    const Texture* r = root();
    if (r->_width <= 0 || r->_height <= 0) return Rect2(0, 0, 1, 1);
    return Rect2(_region.position.x / r->_width, _region.position.y / r->_height,
                 _region.size.x / r->_width, _region.size.y / r->_height);
}

Image* Texture::edit_image() {
    if (_base || _image.is_empty()) return nullptr;
    _dirty = true;
    _dirty_y0 = _dirty_y1 = -1;
    return &_image;
}

Image* Texture::edit_rows(int y0, int y1) {
    if (_base || _image.is_empty()) return nullptr;
    y0 = std::clamp(y0, 0, _height);
    y1 = std::clamp(y1, y0, _height);
    // Bands merge until the next upload: rows 2 to 5 and then 10 to 12 become 2 to 12. A dirty
    // texture without a band awaits a full upload, which must not shrink to these rows.
    if (!_dirty) {
        _dirty_y0 = y0;
        _dirty_y1 = y1;
    } else if (_dirty_y0 >= 0) {
        _dirty_y0 = std::min(_dirty_y0, y0);
        _dirty_y1 = std::max(_dirty_y1, y1);
    }
    _dirty = true;
    return &_image;
}

unsigned Texture::gl_id() const {
    if (_base) return _base->gl_id();
    const int gen = GpuContext::generation();
    if (gen == 0) return 0;
    if (_gl && _generation != gen) {
        // Made for a context that is gone: its name means nothing here.
        _gl = 0;
        // A borrowed name cannot be rebuilt here; an owned texture is uploaded again if its CPU
        // copy was kept.
        if (!_owned) return 0;
        _dirty = true;
    }
    if (!_gl || _dirty) _upload();
    return _gl;
}

void Texture::_upload() const {
    if (_image.is_empty()) return;
    // Mipmapped textures skip this path, since their smaller levels would still show the old rows.
    if (_gl && _dirty_y0 >= 0 && !_mipmaps) {
        // A band of rows changed (a glyph page gaining glyphs): send only those.
        glBindTexture(GL_TEXTURE_2D, _gl);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (_dirty_y1 > _dirty_y0) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, _dirty_y0, _width, _dirty_y1 - _dirty_y0, GL_RGBA,
                            GL_UNSIGNED_BYTE,
                            _image.data().data() + size_t(_dirty_y0) * _width * 4);
        }
        _dirty = false;
        _dirty_y0 = _dirty_y1 = -1;
        return;
    }
    _dirty_y0 = _dirty_y1 = -1;
    if (!_gl) {
        GLuint id = 0;
        glGenTextures(1, &id);
        _gl = id;
        _generation = GpuContext::generation();
        _filter = -1;
    }
    glBindTexture(GL_TEXTURE_2D, _gl);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 _image.data().data());
    if (_mipmaps) {
        if (_image.has_mipmaps()) {
            for (int level = 1; level <= _image.mipmap_count(); ++level) {
                const Image& m = _image.mipmap(level);
                glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, m.width(), m.height(), 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, m.data().data());
            }
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, _image.mipmap_count());
        } else {
            glGenerateMipmap(GL_TEXTURE_2D);
        }
    } else {
        // Only level 0 exists, so the limit must say so: by default GL expects a full chain under
        // a mipmap filter and treats the texture as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _filter = -1;
    _dirty = false;
    // From here on image() and the edit calls return nullptr.
    if (!_keep) _image = Image();
}

void Texture::apply_filter(TextureFilter filter) const {
    if (_base) {
        _base->apply_filter(filter);
        return;
    }
    TextureFilter f = filter;
    if (f == TextureFilter::LINEAR_MIPMAPS && !_mipmaps) f = TextureFilter::LINEAR;
    // An upload sets _filter to -1, which matches no filter, so the next call reaches GL.
    if (_filter == int(f)) return;
    _filter = int(f);
    GLint min = GL_LINEAR, mag = GL_LINEAR;
    if (f == TextureFilter::NEAREST) min = mag = GL_NEAREST;
    if (f == TextureFilter::LINEAR_MIPMAPS) min = GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
}

/*
 * Holds pictures as tightly packed rows of four bytes per pixel, red, green, blue and alpha, with
 * colour not premultiplied. Loading runs from the file's bytes through decode and from_surface to
 * from_rgba, and a failure at any step gives an empty image. Scaling and mipmaps weight colour by
 * alpha, so hidden colours do not bleed into visible ones. The pixel edits leave existing mip
 * levels as they were, so generate_mipmaps belongs after the last edit.
 */
#include "platform/image/image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstring>

#include "core/log.h"
#include "platform/device/files.h"

namespace {

// Takes ownership of a decoded surface and converts it to RGBA8.
Image from_surface(SDL_Surface* surface, const std::string& what) {
    // A failed load arrives here as null, so decode passes its result on without testing it.
    if (!surface) {
        KvLog::error("Image: cannot decode " + what + ": " + IMG_GetError());
        return {};
    }
    // Tested before the conversion, which would allocate a second surface of the same size.
    if (surface->w > Image::MAX_SIDE || surface->h > Image::MAX_SIDE) {
        KvLog::error("Image: " + what + " too large");
        SDL_FreeSurface(surface);
        return {};
    }
    // RGBA32 is SDL's name for the format whose bytes lie in the order r, g, b, a in memory on
    // either endianness, which is the order _data uses.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) {
        KvLog::error("Image: cannot convert " + what + ": " + SDL_GetError());
        return {};
    }
    std::vector<uint8_t> bytes(size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row, since a surface's pitch may be larger than width * 4 while _data has
        // no padding.
        std::memcpy(bytes.data() + size_t(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                    size_t(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    // Read out before the surface is freed, as from_rgba needs them afterwards.
    const int w = rgba->w, h = rgba->h;
    SDL_FreeSurface(rgba);
    return Image::from_rgba(w, h, std::move(bytes));
}

// Looks for either mark in the first 512 bytes only, so a large bitmap is not searched to its end.
bool looks_like_svg(const std::vector<uint8_t>& bytes) {
    const size_t n = std::min<size_t>(bytes.size(), 512);
    const std::string head(bytes.begin(), bytes.begin() + long(n));
    return head.find("<svg") != std::string::npos || head.find("<?xml") != std::string::npos;
}

Image decode(const std::vector<uint8_t>& bytes, int width, int height, const std::string& what) {
    if (bytes.empty()) {
        KvLog::error("Image: " + what + " is empty");
        return {};
    }
    // SDL reads straight from the vector without copying it, so the bytes must outlive rw; it is
    // closed before this function returns.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return {};
    SDL_Surface* surface = nullptr;
    if (looks_like_svg(bytes)) {
        // The requested size decides how large the SVG is rasterised, so it is checked before any
        // pixels are made.
        if (width > Image::MAX_SIDE || height > Image::MAX_SIDE) {
            SDL_RWclose(rw);
            KvLog::error("Image: SVG size too large for " + what);
            return {};
        }
        surface = IMG_LoadSizedSVG_RW(rw, width > 0 ? width : 0, height > 0 ? height : 0);
    } else {
        // The 0 tells SDL_image not to close rw, which leaves one close for both branches below.
        surface = IMG_Load_RW(rw, 0);
    }
    SDL_RWclose(rw);
    return from_surface(surface, what);
}

// The file's bytes (res:// through the packs, user:// or a plain path) decoded (an SVG
// at width x height when both are > 0); empty, with one line naming the path, when the
// file cannot be read or decoded.
Image load_file(const std::string& path, int width, int height) {
    std::string bytes;
    if (!Files::read(path, bytes)) {
        KvLog::error("Image: cannot read " + path);
        return {};
    }
    return decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), width, height, path);
}

uint8_t to_byte(float v) {
    // Rounds to the nearest byte: 127.6 becomes 128. The clamp comes first, so the largest sum is
    // 255.5, which truncates to 255 and cannot wrap.
    return uint8_t(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

} // namespace

Image::Image(int width, int height, Color fill) {
    // A side that is zero, negative or too large leaves the image empty, so callers test is_empty
    // rather than catch an error.
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) return;
    _width = width;
    _height = height;
    _data.resize(size_t(width) * height * 4);
    // Written with this-> because the parameter hides the method of the same name.
    this->fill(fill);
}

Image Image::from_rgba(int width, int height, std::vector<uint8_t> bytes) {
    Image img;
    // The byte count must match exactly, 16 for a 2x2 picture. The other methods index _data from
    // the width and height alone and rely on this.
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE ||
        bytes.size() != size_t(width) * height * 4) {
        return img;
    }
    img._width = width;
    img._height = height;
    img._data = std::move(bytes);
    return img;
}

Image Image::load(const std::string& path) {
    return load_file(path, 0, 0);
}

Image Image::load_svg(const std::string& path, int width, int height) {
    return load_file(path, width, height);
}

Image Image::load_bytes(const std::vector<uint8_t>& bytes, int width, int height) {
    if (bytes.empty()) return {};
    return decode(bytes, width, height, "picture");
}

Color Image::get_pixel(int x, int y) const {
    // Reads outside the picture give transparent and writes outside are dropped, so callers may
    // step over the edges.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::transparent();
    const uint8_t* p = &_data[(size_t(y) * _width + x) * 4];
    return Color::from_rgba8(p[0], p[1], p[2], p[3]);
}

void Image::set_pixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_data[(size_t(y) * _width + x) * 4];
    p[0] = to_byte(c.r * 255.0f);
    p[1] = to_byte(c.g * 255.0f);
    p[2] = to_byte(c.b * 255.0f);
    p[3] = to_byte(c.a * 255.0f);
}

void Image::fill(Color c) {
    const uint32_t v = c.to_rgba8();
    // Copies the packed value as it lies in memory, so it relies on to_rgba8 putting red in the
    // first byte.
    for (size_t i = 0; i + 3 < _data.size(); i += 4) std::memcpy(&_data[i], &v, 4);
}

// Bilinear scaling: each output pixel blends the four source pixels around its centre. An empty
// image or a bad size gives an empty result.
Image Image::resized(int width, int height) const {
    Image out;
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE || is_empty())
        return out;
    out = Image(width, height);
    const float sx = float(_width) / width, sy = float(_height) / height;
    for (int y = 0; y < height; ++y) {
        // Maps pixel centres, not corners: from 4 rows to 2, row 0 lands at 0.5 * 2 - 0.5 = 0.5,
        // halfway between source rows 0 and 1. The clamp repeats the border rows instead of
        // reading past them.
        const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, float(_height - 1));
        const int y0 = int(fy), y1 = std::min(y0 + 1, _height - 1);
        const float ty = fy - y0;
        for (int x = 0; x < width; ++x) {
            const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, float(_width - 1));
            const int x0 = int(fx), x1 = std::min(x0 + 1, _width - 1);
            const float tx = fx - x0;
            const uint8_t* p00 = &_data[(size_t(y0) * _width + x0) * 4];
            const uint8_t* p10 = &_data[(size_t(y0) * _width + x1) * 4];
            const uint8_t* p01 = &_data[(size_t(y1) * _width + x0) * 4];
            const uint8_t* p11 = &_data[(size_t(y1) * _width + x1) * 4];
            // Weights on premultiplied colour so transparent pixels do not darken edges.
            const float w00 = (1 - tx) * (1 - ty) * p00[3], w10 = tx * (1 - ty) * p10[3];
            const float w01 = (1 - tx) * ty * p01[3], w11 = tx * ty * p11[3];
            const float wa = w00 + w10 + w01 + w11;
            uint8_t* o = &out._data[(size_t(y) * width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                if (wa > 0.0f) {
                    o[c] =
                        to_byte((p00[c] * w00 + p10[c] * w10 + p01[c] * w01 + p11[c] * w11) / wa);
                } else {
                    // All four pixels are fully transparent, so there is no alpha to divide by.
                    // Their colours are blended by position alone, which keeps the hidden colour
                    // instead of turning it black.
                    o[c] = to_byte(p00[c] * (1 - tx) * (1 - ty) + p10[c] * tx * (1 - ty) +
                                   p01[c] * (1 - tx) * ty + p11[c] * tx * ty);
                }
            }
            // The position weights add up to 1, so the sum of the weighted alphas is already the
            // output alpha.
            o[3] = to_byte(wa);
        }
    }
    return out;
}

void Image::resize(int width, int height) {
    // Repeats the tests of resized, whose empty result would otherwise replace this picture; a bad
    // size leaves it unchanged.
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE || is_empty()) return;
    *this = resized(width, height);
}

// Lays src over this picture pixel by pixel, without scaling. Pixels outside either picture are
// skipped one at a time, so the rectangle and dst may hang over any edge.
void Image::blend_rect(const Image& src, const Rect2& src_rect, Vec2 dst) {
    const int sx0 = int(std::floor(src_rect.position.x)),
              sy0 = int(std::floor(src_rect.position.y));
    const int w = int(src_rect.size.x), h = int(src_rect.size.y);
    const int dx0 = int(std::floor(dst.x)), dy0 = int(std::floor(dst.y));
    for (int y = 0; y < h; ++y) {
        const int sy = sy0 + y, dy = dy0 + y;
        if (sy < 0 || sy >= src._height || dy < 0 || dy >= _height) continue;
        for (int x = 0; x < w; ++x) {
            const int sx = sx0 + x, dx = dx0 + x;
            if (sx < 0 || sx >= src._width || dx < 0 || dx >= _width) continue;
            const uint8_t* s = &src._data[(size_t(sy) * src._width + sx) * 4];
            uint8_t* d = &_data[(size_t(dy) * _width + dx) * 4];
            const float sa = s[3] / 255.0f, da = d[3] / 255.0f;
            // The usual "over" rule for colour that is not premultiplied, hence the division by oa
            // below. A value of 200 at half alpha over an opaque 100 gives oa = 1 and 200 * 0.5 +
            // 100 * 0.5 = 150.
            const float oa = sa + da * (1 - sa);
            // Both pixels are fully transparent; this keeps the division below away from zero.
            if (oa <= 0.0f) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            for (int c = 0; c < 3; ++c) d[c] = to_byte((s[c] * sa + d[c] * da * (1 - sa)) / oa);
            d[3] = to_byte(oa * 255.0f);
        }
    }
}

Image Image::get_region(const Rect2& rect) const {
    // Floored first and clipped second, so the result has whole pixels inside the picture. A 5x5
    // rectangle at (-2, 0) of a 10x10 picture gives the 3x5 pixels from (0, 0).
    const Rect2 r = Rect2(std::floor(rect.position.x), std::floor(rect.position.y),
                          std::floor(rect.size.x), std::floor(rect.size.y))
                        .intersection(Rect2(0, 0, float(_width), float(_height)));
    if (!r.has_area()) return {};
    Image out(int(r.size.x), int(r.size.y));
    const int x0 = int(r.position.x), y0 = int(r.position.y);
    for (int y = 0; y < out._height; ++y) {
        std::memcpy(&out._data[size_t(y) * out._width * 4],
                    &_data[(size_t(y0 + y) * _width + x0) * 4], size_t(out._width) * 4);
    }
    return out;
}

// Gives faint pixels near visible ones the colour of their neighbours, so that filtering across an
// edge does not pick up unrelated colour. Alpha is not changed.
void Image::fix_alpha_edges(int reach) {
    if (is_empty() || reach <= 0) return;
    // Grows the visible colours outward one ring per pass, like a distance flood.
    std::vector<uint8_t> known(size_t(_width) * _height);
    for (size_t i = 0; i < known.size(); ++i) known[i] = _data[i * 4 + 3] >= VISIBLE_ALPHA;
    // Each pass reads known and src, the state after the pass before, and writes to next and
    // _data. Without the copies, a pixel filled in this pass would feed the next one in scan order
    // and smear colour right and down instead of growing one ring.
    std::vector<uint8_t> next = known;
    std::vector<uint8_t> src = _data;
    for (int pass = 0; pass < reach; ++pass) {
        bool changed = false;
        for (int y = 0; y < _height; ++y) {
            for (int x = 0; x < _width; ++x) {
                const size_t i = size_t(y) * _width + x;
                if (known[i]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int oy = -1; oy <= 1; ++oy) {
                    for (int ox = -1; ox <= 1; ++ox) {
                        const int nx = x + ox, ny = y + oy;
                        if ((ox == 0 && oy == 0) || nx < 0 || ny < 0 || nx >= _width ||
                            ny >= _height)
                            continue;
                        const size_t j = size_t(ny) * _width + nx;
                        if (!known[j]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += src[j * 4 + c];
                        ++n;
                    }
                }
                // No coloured neighbour yet; a later pass may reach this pixel, otherwise it keeps
                // its own colour.
                if (n == 0) continue;
                for (int c = 0; c < 3; ++c) _data[i * 4 + c] = uint8_t(sum[c] / n);
                next[i] = 1;
                changed = true;
            }
        }
        // Nothing was filled, so further passes would find the same state whatever reach is left.
        if (!changed) break;
        known = next;
        src = _data;
    }
}

void Image::generate_mipmaps() {
    _mipmaps.clear();
    int w = _width, h = _height;
    int levels = 0;
    // Counts the halvings down to 1x1, with the same rounding as the loop below: 5x3 goes to 2x1
    // and then 1x1, so two levels. An empty or 1x1 picture has none.
    for (int lw = w, lh = h; lw > 1 || lh > 1; lw = std::max(1, lw / 2), lh = std::max(1, lh / 2))
        ++levels;
    _mipmaps.reserve(size_t(levels)); // keeps `prev` valid while levels are added
    const Image* prev = this;
    while (w > 1 || h > 1) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        Image level(nw, nh);
        for (int y = 0; y < nh; ++y) {
            for (int x = 0; x < nw; ++x) {
                float acc[4] = {0, 0, 0, 0};
                float wa = 0.0f;
                int n = 0;
                for (int oy = 0; oy < 2; ++oy) {
                    for (int ox = 0; ox < 2; ++ox) {
                        // The bound matters once a side is down to 1: the same row or column is
                        // then read twice, so each output pixel still averages four samples.
                        const int sx = std::min(x * 2 + ox, w - 1),
                                  sy = std::min(y * 2 + oy, h - 1);
                        const uint8_t* p = &prev->_data[(size_t(sy) * w + sx) * 4];
                        // Colour is weighted by alpha, while alpha itself is a plain average: an
                        // opaque red pixel among three clear ones stays pure red at a quarter of
                        // the alpha.
                        for (int c = 0; c < 3; ++c) acc[c] += p[c] * float(p[3]);
                        wa += p[3];
                        acc[3] += p[3];
                        ++n;
                    }
                }
                uint8_t* o = &level._data[(size_t(y) * nw + x) * 4];
                for (int c = 0; c < 3; ++c) o[c] = wa > 0 ? to_byte(acc[c] / wa) : 0;
                o[3] = to_byte(acc[3] / n);
            }
        }
        _mipmaps.push_back(std::move(level));
        prev = &_mipmaps.back();
        w = nw;
        h = nh;
    }
}

// Level 0 is the picture itself and level 1 the first halved one. A level out of range gives a
// shared empty image, so the reference is valid in every case. References to real levels end when
// generate_mipmaps runs again.
const Image& Image::mipmap(int level) const {
    static const Image EMPTY;
    if (level == 0) return *this;
    if (level < 1 || level > int(_mipmaps.size())) return EMPTY;
    return _mipmaps[size_t(level - 1)];
}

bool Image::save_png(const std::string& path) const {
    if (is_empty()) return false;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(_data.data()), _width, _height, 32,
                                           _width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        KvLog::error("Image: cannot save " + path + ": " + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) KvLog::error("Image: cannot save " + path + ": " + IMG_GetError());
    return ok;
}

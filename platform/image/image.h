// Image: an editable RGBA8 picture in main memory.
//
// Pictures are decoded from PNG or SVG (an SVG is rasterised at its own size or
// at a size given), edited pixel by pixel or in blocks, and turned into GPU
// textures by Texture. Rows run top to bottom, four bytes per pixel (R, G, B,
// A, straight alpha). Every failure gives an empty image and a log line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/color.h"
#include "platform/base/transform2d.h"

class Image {
  public:
    // The largest side an image may have; larger requests give an empty image.
    static constexpr int MAX_SIDE = 8192;

    Image() = default;
    Image(int width, int height, Color fill = Color::transparent());

    // Decodes a PNG or SVG file (chosen by its contents); empty, with one log line
    // naming the path, when it cannot be read or decoded. A res:// path is read
    // through Files (the mounted update packs first, then the data root); a plain
    // path (tools, tests) is read as it is.
    static Image load(const std::string& path);
    // Decodes PNG or SVG bytes; an SVG is drawn as by load_svg.
    static Image load_bytes(const std::vector<uint8_t>& bytes, int width = 0, int height = 0);
    // Rasterises an SVG file at its own size when 0 x 0; otherwise scaled, keeping its
    // aspect, to the largest size within width x height (a side of 0 sets no bound).
    static Image load_svg(const std::string& path, int width = 0, int height = 0);
    // Wraps raw RGBA8 bytes (width x height x 4 of them; empty image otherwise).
    static Image from_rgba(int width, int height, std::vector<uint8_t> bytes);

    bool is_empty() const { return _width <= 0 || _height <= 0; }
    int width() const { return _width; }
    int height() const { return _height; }
    Vec2 size() const { return Vec2(float(_width), float(_height)); }
    const std::vector<uint8_t>& data() const { return _data; }
    std::vector<uint8_t>& data() { return _data; }

    // Out-of-range reads give transparent black; out-of-range writes do nothing.
    Color get_pixel(int x, int y) const;
    void set_pixel(int x, int y, Color c);
    void fill(Color c);

    // Bilinear resampling to the new size (nothing for a size <= 0).
    void resize(int width, int height);
    Image resized(int width, int height) const;
    // Draws the src_rect part of src with its top-left at dst, alpha over this image.
    void blend_rect(const Image& src, const Rect2& src_rect, Vec2 dst);
    // A copy of a part of the image, clipped to the image.
    Image get_region(const Rect2& rect) const;
    // Gives fully or nearly transparent pixels (alpha below VISIBLE_ALPHA) near
    // visible ones the colour of the nearest visible pixel (alpha kept), so
    // filtering shows no dark fringe.
    void fix_alpha_edges(int reach = 4);
    static constexpr uint8_t VISIBLE_ALPHA = 16;

    // Box-filtered halvings down to 1 x 1; level 0 is the image itself.
    void generate_mipmaps();
    void clear_mipmaps() { _mipmaps.clear(); }
    bool has_mipmaps() const { return !_mipmaps.empty(); }
    int mipmap_count() const { return int(_mipmaps.size()); }
    // Level 1 and up (level 0 is this image); an empty image outside the range.
    const Image& mipmap(int level) const;

    bool save_png(const std::string& path) const;

  private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _data;
    std::vector<Image> _mipmaps;
};

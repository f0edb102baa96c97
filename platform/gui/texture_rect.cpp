/*
 * Draws a texture into the control's rectangle, with optional flips and rounded corners. The
 * setters store a value and request a redraw, a new least size or both. The geometry is not
 * cached: draw asks placement for it each time, so it follows the current size.
 */
#include "platform/gui/texture_rect.h"

#include <algorithm>
#include <cmath>

TextureRect::TextureRect(std::shared_ptr<Texture> texture, std::string name)
    : Control(std::move(name)), _texture(std::move(texture)) {
    set_mouse_filter(MouseFilter::PASS);
}

void TextureRect::set_texture(std::shared_ptr<Texture> texture) {
    _texture = std::move(texture);
    queue_redraw();
    update_minimum_size();
}

void TextureRect::set_stretch_mode(Stretch s) {
    _stretch = s;
    queue_redraw();
}

// The mode affects just the least size; placement does not read it.
void TextureRect::set_expand_mode(Expand e) {
    _expand = e;
    update_minimum_size();
}

void TextureRect::set_corner_radius(float r) {
    _radius = std::max(0.0f, r);
    queue_redraw();
}

void TextureRect::set_flip(bool h, bool v) {
    _flip_h = h;
    _flip_v = v;
    queue_redraw();
}

Vec2 TextureRect::get_minimum_size() const {
    if (!_texture || _expand == Expand::IGNORE_SIZE) return Vec2();
    return _texture->size();
}

void TextureRect::placement(Rect2& target, Rect2& source) const {
    const Vec2 ts = _texture ? _texture->size() : Vec2();
    const Vec2 s = size();
    target = Rect2(Vec2(), s);
    source = Rect2(Vec2(), ts);
    if (ts.x <= 0 || ts.y <= 0) return;
    // Nothing to fit into: the scale of the aspect modes would divide by zero.
    if (s.x <= 0 || s.y <= 0) {
        target = Rect2();
        source = Rect2();
        return;
    }
    switch (_stretch) {
    case Stretch::SCALE:
        break;
    case Stretch::KEEP:
        target = Rect2(Vec2(), ts);
        break;
    case Stretch::KEEP_CENTERED:
        // Floored to whole units, so an odd difference does not put the picture on a half: 49
        // spare units give 24.
        target = Rect2(Vec2(std::floor((s.x - ts.x) / 2), std::floor((s.y - ts.y) / 2)), ts);
        break;
    case Stretch::KEEP_ASPECT_CENTERED: {
        // The smaller scale fits both sides: a 200x100 picture in 100x100 gets k = 0.5, so it is
        // 100x50 at y = 25.
        const float k = std::min(s.x / ts.x, s.y / ts.y);
        const Vec2 d = ts * k;
        target = Rect2((s - d) * 0.5f, d);
        break;
    }
    case Stretch::KEEP_ASPECT_COVERED: {
        // The larger scale leaves no gap: the same picture gets k = 1, and its middle 100x100,
        // from x = 50, is the source.
        const float k = std::max(s.x / ts.x, s.y / ts.y);
        const Vec2 shown = s / k; // texture pixels that fit
        source = Rect2((ts - shown) * 0.5f, shown);
        break;
    }
    }
    if (_stretch == Stretch::KEEP || _stretch == Stretch::KEEP_CENTERED) {
        // Drawn at its own size: the part outside the rectangle is cut.
        const Rect2 seen = target.intersection(Rect2(Vec2(), s));
        // The scale is 1, so an offset in the target is the same offset in texture pixels. A
        // picture 200 wide centred in 100 starts at -50, so its source begins at 50.
        source = Rect2(seen.position - target.position, seen.size);
        target = seen;
    }
}

void TextureRect::draw(Canvas& canvas) {
    if (!_texture) return;
    Rect2 target, source;
    placement(target, source);
    if (_radius > 0.0f) canvas.mask_rounded(target, _radius);
    canvas.texture_rect_region(_texture, target, source, Color::white(), _flip_h, _flip_v);
    // Has to run under the same condition as mask_rounded, so that each mask opened is closed.
    if (_radius > 0.0f) canvas.mask_end();
}

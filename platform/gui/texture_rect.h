// TextureRect: a picture in a rectangle.
//
// Stretch modes: SCALE fills the rectangle, KEEP draws at the picture's own
// size at the top left, KEEP_CENTERED at its own size in the middle (both cut
// to the rectangle),
// KEEP_ASPECT_CENTERED fits it whole with its aspect kept, KEEP_ASPECT_COVERED
// fills the rectangle with its aspect kept, cutting the overflow. The filter is
// the canvas item's texture filter; a corner radius > 0 masks the picture to a
// rounded rectangle. Its least size is the picture's size unless the size is
// ignored (IGNORE_SIZE), when only the custom least size counts.
#pragma once

#include <memory>

#include "platform/gui/control.h"
#include "platform/image/texture.h"

class TextureRect : public Control {
  public:
    enum class Stretch { SCALE, KEEP, KEEP_CENTERED, KEEP_ASPECT_CENTERED, KEEP_ASPECT_COVERED };
    enum class Expand { KEEP_SIZE, IGNORE_SIZE };

    explicit TextureRect(std::shared_ptr<Texture> texture = nullptr, std::string name = "");

    const std::shared_ptr<Texture>& texture() const { return _texture; }
    void set_texture(std::shared_ptr<Texture> texture);
    Stretch stretch_mode() const { return _stretch; }
    void set_stretch_mode(Stretch s);
    Expand expand_mode() const { return _expand; }
    void set_expand_mode(Expand e);
    float corner_radius() const { return _radius; }
    void set_corner_radius(float r);
    void set_flip(bool h, bool v);

    // Where the picture is drawn and which part of it (texture pixels), for the current size.
    void placement(Rect2& target, Rect2& source) const;

    Vec2 get_minimum_size() const override;

  protected:
    void draw(Canvas& canvas) override;

  private:
    std::shared_ptr<Texture> _texture;
    Stretch _stretch = Stretch::SCALE;
    Expand _expand = Expand::KEEP_SIZE;
    float _radius = 0.0f;
    bool _flip_h = false;
    bool _flip_v = false;
};

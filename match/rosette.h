// Rosette: the star sticker "Nouveau !" pinned on a reward card's corner.
//
// A cheese-coloured star of POINTS points with shallow notches and a light ring
// around its words. Its side is fixed when it is built, from the words measured
// in the bold font: long words grow the star up to MAX_SIDE, then the type
// shrinks (fit_size) down to size 8. It ignores input; the reward screen places,
// tilts and animates it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/control.h"

class Font;

class Rosette : public Control {
  public:
    static constexpr float PX = 84;
    static constexpr int POINTS = 16;
    static constexpr float BITE = 5;
    static constexpr float MAX_SIDE = 120;
    static constexpr int MIN_TYPE = 8;

    explicit Rosette(const std::string& words);

    const std::string& words() const { return _words; }
    // The side the words ask for, measured with font.
    static float side_for(const Font& font, const std::string& words);
    // The largest type size from T_XS down whose line fits the circle of radius r; 8 at least.
    int fit_size(const Font& font, float r) const;
    // The radius of the circle the words sit in.
    float inner_radius() const;
    // The 2 * POINTS corners of the star around c, the first at the top.
    static void outline(Vec2 c, float r, std::vector<Vec2>& out);

  protected:
    void draw(Canvas& canvas) override;

  private:
    std::string _words;
    std::shared_ptr<Font> _font;
    std::vector<Vec2> _pts;
    // The type size and the inner radius it was fitted for.
    int _size = 0;
    float _size_for = -1;
};

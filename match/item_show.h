// ItemShow: a reward's picture floating over a soft glow, on the reward screen's cards.
//
// Set `item_id` and `px` before it enters the tree; it then makes its picture
// (the kit's item vignette, which falls back to a lettered tile), keeps it
// centred and bobbing by 4 px, and draws behind it five discs in the rarity's
// colour of a run item, or gold for a trophy mark. It redraws every frame.
#pragma once

#include <string>

#include "platform/base/color.h"
#include "platform/gui/control.h"

class ItemShow : public Control {
  public:
    static constexpr float DEFAULT_PX = 56;
    static constexpr float FLOAT_PX = 4;
    static constexpr float FLOAT_RATE = 2.2f;

    ItemShow();

    std::string item_id;
    float px = DEFAULT_PX;
    double clock = 0;

    // The picture control (null before it enters the tree).
    Control* picture() const { return _pic; }
    // The glow's colour for an id: gold for a trophy mark, else its rarity's colour.
    static Color glow_color(const std::string& id);

  protected:
    void enter_tree() override;
    void process(double delta) override;
    void draw(Canvas& canvas) override;
    void size_changed() override;

  private:
    void _place();
    Control* _pic = nullptr;
    Color _glow;
};

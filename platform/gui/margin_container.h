// MarginContainer: lays each child over its area less a margin on each side.
//
// Children are stacked (later ones on top), each fitted by its size flags into
// the rectangle inside the margins; the least size is the largest child's plus
// the margins.
#pragma once

#include <array>

#include "platform/gui/container.h"

class MarginContainer : public Container {
  public:
    explicit MarginContainer(std::string name = "");

    float margin(int side) const { return _margins[size_t(side)]; }
    // side is Control::SIDE_LEFT ... SIDE_BOTTOM.
    void set_margin(int side, float value);
    void set_margin_all(float value);

    Vec2 get_minimum_size() const override;

  protected:
    void sort_children() override;

  private:
    std::array<float, 4> _margins = {0, 0, 0, 0};
};

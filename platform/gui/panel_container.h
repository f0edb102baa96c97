// PanelContainer: a style box behind stacked children.
//
// The box fills the container; each child is fitted by its size flags into the
// box's content rectangle (inside its content margins), later children on top.
// The least size is the largest child's plus the content margins.
#pragma once

#include "platform/draw/style_box.h"
#include "platform/gui/container.h"

class PanelContainer : public Container {
  public:
    explicit PanelContainer(std::string name = "");

    const StyleBox& style() const { return _style; }
    void set_style(const StyleBox& style);
    // Changes the style in place (redrawn and re-measured).
    StyleBox& edit_style();

    Vec2 get_minimum_size() const override;

  protected:
    void sort_children() override;
    void draw(Canvas& canvas) override;

  private:
    StyleBox _style;
};

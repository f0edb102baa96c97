// ColorRect: a control filled with one colour.
#pragma once

#include "platform/gui/control.h"

class ColorRect : public Control {
  public:
    explicit ColorRect(Color color = Color::white(), std::string name = "");

    Color color() const { return _color; }
    void set_color(Color c);

  protected:
    void draw(Canvas& canvas) override;

  private:
    Color _color;
};

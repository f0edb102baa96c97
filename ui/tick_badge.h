// UI::TickBadge: a tick disc filling its rectangle, for won levels and worn items.
//
// It draws `draw_tick` of UI at its centre with the radius of half its smaller
// side, ring 2 and a cream tick, so it always shows the drawn tick and never the
// "ui/coche" picture. It ignores the pointer.
#pragma once

#include "platform/gui/control.h"
#include "ui/ui.h"

class UI::TickBadge : public Control {
  public:
    TickBadge();

    Color color() const { return _color; }
    void set_color(Color c);

  protected:
    void draw(Canvas& canvas) override;

  private:
    Color _color = GREEN;
};

// UI::Dots: the dotted rule under a list row.
//
// Dashes 5 px long every 10 px along the middle of its height, in LINE, 2 px
// wide and not anti-aliased, the last one cut at the right edge.
#pragma once

#include "platform/gui/control.h"
#include "ui/ui.h"

class UI::Dots : public Control {
  public:
    Dots();

  protected:
    void draw(Canvas& canvas) override;
};
